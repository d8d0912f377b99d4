#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/world.hpp"
#include "match/in_game_state.hpp"

namespace engine {
class GameObject;
class Input;
}  // namespace engine

class InGameState_Script;
class Sphere;
class Shoot_Script;

/// The built-in player of the local side (--autoplay). It plays the way a person at the
/// controls would, and only through what a person has: the stick axes (published as the virtual
/// source "autoplay"), the pass key (Space, held for one frame) and the shoot control (pressed
/// and released through the on-screen control's own pointer operations, or Left Control when the
/// scene has none). It reads the scene — positions, who carries the ball, whom the ball lets it
/// steer, the referee's state — and never writes game state.
///
/// In open play it runs the steered player at the ball, dribbles toward the goal its team
/// attacks while steering round the nearest opponent and away from the lines, passes when
/// pressed (or now and then when a team mate is free ahead), and holds and releases shoot near
/// the goal; next to an opposing carrier it sometimes tackles. It takes the local side's
/// kick-offs, throw-ins and corners with the pass key after a moment's thought, aiming throws and
/// corners a little with the stick. Every random choice is drawn from `World::random()`.
///
/// It runs after the frame's per-frame callbacks; what it feeds is taken in at the start of the
/// next frame, as a person's input would be.
class Autoplay : public engine::EngineSystem {
 public:
  /// seconds before a restart the local side takes is taken
  float reactionMin = 0.4f;
  float reactionMax = 1.4f;
  /// scene units from the goal inside which a carrier shoots (drawn per possession)
  float shootRangeMin = 13.0f;
  float shootRangeMax = 24.0f;
  /// seconds the shoot control is held before it is released
  float holdMin = 0.15f;
  float holdMax = 0.6f;
  /// scene units: an opponent this near (and not behind) presses the carrier
  float pressureRadius = 4.0f;
  /// chance per second of an unforced pass when a team mate is free ahead
  float freePassPerSecond = 0.35f;
  /// seconds after a pass tap before the carrier taps again (the kick takes a moment to come)
  float passCooldown = 0.6f;
  /// scene units: an opposing carrier this near can be tackled
  float tackleRadius = 1.8f;
  /// chance per second of tackling while in range
  float tacklePerSecond = 2.0f;
  /// seconds between two tackles
  float tackleCooldown = 1.5f;
  /// seconds of ball travel the chaser runs ahead of a moving ball
  float chaseLead = 0.25f;
  /// degrees: the most a carrier's direction changes in one frame, so that steering never reads
  /// as a reversal (which would turn him away from the ball)
  float maxCarrierTurn = 50.0f;
  /// scene units from the touch line where the carrier starts to steer back in
  float lineMargin = 6.0f;
  /// half the pitch's width, scene units (touch lines at x = ±pitchHalfWidth)
  float pitchHalfWidth = 32.0f;
  /// While false the autoplay lets go of everything and feeds nothing (a person putting the
  /// controls down).
  bool active = true;

  explicit Autoplay(engine::World& world);

  /// Adds the autoplay to the world (once; a second call returns the first).
  static Autoplay& install(engine::World& world);
  static Autoplay* of(const engine::World& world);

  void afterUpdate(float dt) override;
  void componentDestroyed(engine::Component& c) override;
  void sceneUnloaded() override;

 private:
  bool findMatch();
  void forget();
  void setStick(glm::vec3 worldDirection);
  void releaseStick();
  void pressPass();
  void startShot();
  void releaseShot();
  void cancelShot();
  void takeRestart(float dt, bool aims);
  void playOpenPlay(float dt);
  void carry(engine::GameObject& me, float dt);
  void chase(engine::GameObject& me, float dt);
  /// The team mate a pass of `me` would go to, or null (the pass rule of the local side).
  engine::GameObject* freeReceiver(const engine::GameObject& me) const;
  /// The nearest visiting field player to `point`, and its distance.
  engine::GameObject* nearestOpponent(glm::vec3 point, float& distance) const;

  engine::World& world_;
  engine::Input* input_ = nullptr;
  InGameState_Script* referee_ = nullptr;
  Sphere* ball_ = nullptr;
  Shoot_Script* shootControl_ = nullptr;
  std::vector<engine::GameObject*> locals_;
  std::vector<engine::GameObject*> visitors_;
  bool searchedShootControl_ = false;

  bool seenState_ = false;
  InGameState lastState_ = InGameState::PLAYING;
  float restartWait_ = 0.0f;
  float restartAim_ = 0.0f;
  float restartAimTime_ = 0.0f;
  bool restartTaken_ = false;

  bool passHeld_ = false;
  bool shotHeld_ = false;
  float shotHoldLeft_ = 0.0f;
  bool carrying_ = false;
  float shootRange_ = 18.0f;
  float tackleWait_ = 0.0f;
  float passWait_ = 0.0f;
  float dodgeSide_ = 1.0f;
  glm::vec3 lastBallPos_{0.0f};
  glm::vec3 ballVelocity_{0.0f};
  bool haveBallPos_ = false;
};
