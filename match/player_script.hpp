#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/component.hpp"
#include "match/difficulty.hpp"
#include "match/player_state.hpp"

namespace engine {
class GameObject;
class Transform;
class Texture;
class Animation;
class Collider;
class Rigidbody;
}  // namespace engine

class Sphere;
class InGameState_Script;

/// One outfield player of either side ("PlayerTeam1" local, "OponentTeam" visiting).
///
/// Holds the player's state, moves the body every frame, plays its clips, kicks the ball, keeps
/// stamina and draws the shot and stamina bars over the head. The ball writes `state` for the
/// steered player and the chaser; the referee and the pitch volumes write `state` and the
/// selectability fields. Scene references: `sphere`, `inGame`, `headTransform`, `hand_bone`,
/// `goalPosition`, the two bar textures.
class Player_Script : public engine::Component {
 public:
  static constexpr float STAMINA_DIVIDER = 64.0f;
  static constexpr float STAMINA_MIN = 0.5f;
  static constexpr float STAMINA_MAX = 1.0f;
  /// scene units between the kick-off spot and the home spot during play
  static constexpr float initialDisplacement = 20.0f;

  TypePlayer type = TypePlayer::MIDDLER;
  /// multiplier of this player's paces
  float Speed = 1.0f;
  /// displacement applied this frame (scene units)
  glm::vec3 actualVelocityPlayer{0.0f};
  Sphere* sphere = nullptr;
  glm::vec3 resetPosition{0.0f};
  glm::vec3 initialPosition{0.0f};
  engine::Transform* goalPosition = nullptr;
  engine::Transform* headTransform = nullptr;
  bool temporallyUnselectable = true;
  /// seconds until selectable again
  float timeToBeSelectable = 1.0f;
  /// leash radius around initialPosition, scene units
  float maxDistanceFromPosition = 20.0f;
  Player_State state = Player_State::PREPARE_TO_KICK_OFF;
  engine::Transform* hand_bone = nullptr;
  InGameState_Script* inGame = nullptr;
  engine::Texture* barTexture = nullptr;
  engine::Texture* barStaminaTexture = nullptr;
  float stamina = 64.0f;

  /// True as soon as one object of `team_players` lies in front of this player.
  bool NoOneInFront(const std::vector<engine::GameObject*>& team_players) const;
  /// Width of the shot bar in pixels (0..63).
  int barPositionPixels() const { return barPosition; }
  engine::Animation* animation() const { return animation_; }

  template <class Type>
  static void bind(Type& type) {
    type.field("type", &Player_Script::type)
        .field("Speed", &Player_Script::Speed)
        .field("actualVelocityPlayer", &Player_Script::actualVelocityPlayer)
        .field("sphere", &Player_Script::sphere)
        .field("resetPosition", &Player_Script::resetPosition)
        .field("initialPosition", &Player_Script::initialPosition)
        .field("goalPosition", &Player_Script::goalPosition)
        .field("headTransform", &Player_Script::headTransform)
        .field("temporallyUnselectable", &Player_Script::temporallyUnselectable)
        .field("timeToBeSelectable", &Player_Script::timeToBeSelectable)
        .field("maxDistanceFromPosition", &Player_Script::maxDistanceFromPosition)
        .field("state", &Player_Script::state)
        .field("hand_bone", &Player_Script::hand_bone)
        .field("inGame", &Player_Script::inGame)
        .field("barTexture", &Player_Script::barTexture)
        .field("barStaminaTexture", &Player_Script::barStaminaTexture)
        .field("stamina", &Player_Script::stamina);
  }

 protected:
  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onLateUpdate() override;
  void onOverlay(engine::OverlayPass& pass) override;
  void onContactStay(const engine::Contact& contact) override;

 private:
  void Case_Controlling();
  void Case_Oponent_Attack();
  void handlePrepareToKickOff();
  void handleKickOffer();
  void handleResting();
  void handleChangeDirection();
  void handlePassing();
  void handleShooting();
  void handleTackle();
  void handleGoOrigin();
  void handleMoveAutomatic();
  void handleOneStepBack();
  void handleStoleBall();
  /// Steering value toward `point`; with `behindRule` a point straight behind gives 10.
  float steerToward(glm::vec3 point, bool behindRule, float* distance = nullptr);
  void faceBall();
  void moveAtPace(float pace);
  float staminaFactor() const;
  bool carriesBall() const;
  /// Turns about the vertical axis; positive turns right.
  void turn(float degrees);
  engine::Rigidbody* ballBody() const;
  /// How this player's side plays: the difficulty's for the computer's side, Normal's for the
  /// local side.
  const DifficultyTuning& tuning() const;
  void play(const char* clip);
  bool isPlaying(const char* clip) const;
  float normalizedTime(const char* clip) const;
  /// Called for a contact of the ball with the top of his head: true when it rides there, having
  /// lain on his head for a while or come back onto it soon after bouncing off.
  bool ballRidesOnHead();

  glm::vec3 oldVelocityPlayer{0.0f};
  std::vector<engine::GameObject*> players;
  std::vector<engine::GameObject*> oponents;
  float inputSteer = 0.0f;
  float timeToRemove = 3.0f;
  float timeToPass = 1.0f;
  int barPosition = 0;
  glm::quat initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Animation* animation_ = nullptr;
  engine::Collider* body_ = nullptr;
  /// scaled seconds since the world started: when the ball last landed on his head, and the
  /// latest physics step that found it there (negative before the first)
  double onHeadSince_ = -1.0;
  double onHeadLast_ = -1.0;
};
