#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "match/difficulty.hpp"
#include "match/goal_keeper_state.hpp"

namespace engine {
class Transform;
class Animation;
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

class Sphere;
class InGameState_Script;

/// A goalkeeper ("GoalKeeper" local, "GoalKeeper_Oponent" visiting), fully automatic.
///
/// Waits at its spot facing the ball, runs out at a near ball, catches a low ball it touches in
/// open play, holds it, throws it out and walks back. The dive volumes, the referee and the
/// penalty-area volume write `state`. Scene references: `centro_campo`, `sphere`, `hand_bone`,
/// `capsuleCollider`.
class GoalKeeper_Script : public engine::Component {
 public:
  GoalKeeper_State state = GoalKeeper_State::RESTING;
  engine::Transform* centro_campo = nullptr;
  Sphere* sphere = nullptr;
  glm::vec3 initial_Position{0.0f};
  engine::Transform* hand_bone = nullptr;
  engine::CapsuleCollider* capsuleCollider = nullptr;

  engine::Animation* animation() const { return animation_; }
  /// RESTING when he stands at his spot, else GO_ORIGIN: the referee's way to send him back.
  void sendHome();
  /// True from the pick-up to the end of the throw-out: the ball is in his hands or about to
  /// leave them.
  bool holdsBall() const;
  /// True while the ball is in his hands: from the pick-up until the throw lets it go. A keeper
  /// with the ball in his hands does not dive.
  bool ballInHands() const;

  template <class Type>
  static void bind(Type& type) {
    type.field("state", &GoalKeeper_Script::state)
        .field("centro_campo", &GoalKeeper_Script::centro_campo)
        .field("sphere", &GoalKeeper_Script::sphere)
        .field("initial_Position", &GoalKeeper_Script::initial_Position)
        .field("hand_bone", &GoalKeeper_Script::hand_bone)
        .field("capsuleCollider", &GoalKeeper_Script::capsuleCollider);
  }

 protected:
  void onStart() override;
  void onUpdate() override;
  void onContactStay(const engine::Contact& contact) override;

 private:
  void handleResting();
  void handleGoOrigin();
  void handleStoleBall();
  void handleGetBallDown();
  void handleUpWithBall();
  void handlePassHand();
  void holdBall();
  void setUpright(bool upright);
  void handleDive(const char* clip, float sideways);
  /// How this keeper plays: the difficulty's for the computer's keeper, Normal's for the local
  /// one (the run-out distance and the dive's reach).
  const DifficultyTuning& tuning() const;
  /// Turns toward `point` by up to 10 degrees and runs forward at 6 units per second; returns
  /// the distance to `point` before the step. With `turnFullyWhenBehind` a point behind him
  /// turns him by the full 10 degrees, to his right when it lies straight behind.
  float runToward(glm::vec3 point, bool turnFullyWhenBehind = false);
  void play(const char* clip);
  bool isPlaying(const char* clip) const;
  float normalizedTime(const char* clip) const;

  /// seconds the ball is held before the throw-out
  float timeToSacar = 1.0f;
  engine::Animation* animation_ = nullptr;
  InGameState_Script* inGame_ = nullptr;
  engine::Rigidbody* ballBody_ = nullptr;
};
