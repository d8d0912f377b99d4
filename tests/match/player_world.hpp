#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/world.hpp"

namespace engine {
class ClipSet;
class GameObject;
class Input;
class Rigidbody;
class Texture;
class Transform;
}  // namespace engine

class InGameState_Script;
class Player_Script;
class Sphere;

/// Lengths of the footballer's clips in the fixture, seconds at speed 1. "rest", "running" and
/// "running_ball" loop; the others play once.
struct FootballerClipLengths {
  float starting = 0.5f;
  float pass = 1.0f;
  float shoot = 1.0f;
  float turn = 0.65f;
  float tackle = 1.5f;
  float jumpBackwards = 0.75f;
};

std::shared_ptr<const engine::ClipSet> footballerClips(const FootballerClipLengths& lengths = {});

/// A pitch without a scene file for the ball's and the players' tests, in the game's own world
/// (installGameSystems, the store in memory, no gravity): a referee on the
/// "MainCamera" object (present for its fields, its own steps disabled, so a test sets `state`),
/// a weightless ball with Sphere, Rigidbody and SphereCollider, the selection marker and the
/// shadow, and players added one by one with the footballer's clips and a head bone.
///
/// Players added here start selectable, unlike a scene's, so that a test need not wait out the
/// first second. The world runs one physics step per frame at kFrame.
class PlayerWorld {
 public:
  /// seconds; equal to the physics step
  static constexpr float kFrame = 0.02f;
  /// kilograms
  static constexpr float kBallMass = 0.45f;
  /// scene units
  static constexpr float kBallRadius = 0.2f;

  explicit PlayerWorld(FootballerClipLengths clips = {});
  ~PlayerWorld();
  PlayerWorld(const PlayerWorld&) = delete;
  PlayerWorld& operator=(const PlayerWorld&) = delete;

  /// A field player at `position` turned `yawDegrees` to the right of world +z. With `solid` the
  /// player gets the kinematic capsule body that touches the ball.
  Player_Script& addPlayer(const std::string& name, const std::string& tag, glm::vec3 position,
                           float yawDegrees = 0.0f, bool solid = false);
  void step(int frames = 1, float dt = kFrame);
  /// The stick as the on-screen joystick publishes it, from the next frame on.
  void setStick(float horizontal, float vertical);

  // The textures outlive the world whose players point at them.
  std::unique_ptr<engine::Texture> shotBar;
  std::unique_ptr<engine::Texture> staminaBar;
  engine::World world;
  engine::Input* input = nullptr;
  engine::GameObject* camera = nullptr;
  InGameState_Script* referee = nullptr;
  engine::GameObject* ball = nullptr;
  Sphere* sphere = nullptr;
  engine::Rigidbody* ballBody = nullptr;
  engine::Transform* marker = nullptr;
  engine::Transform* shadow = nullptr;

 private:
  std::shared_ptr<const engine::ClipSet> clips_;
};
