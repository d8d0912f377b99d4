// The goal kick: the keeper on the spot, his run-up and kick. The referee's own phases; see
// docs/match.md.

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/player_script.hpp"
#include "match/restart_staging.hpp"
#include "match/sphere.hpp"

// Stages the kick in one pass: with spot, keeper and ball present, the keeper and the held ball
// are put in place and the running phase takes over. Otherwise nothing is moved here, and
// restartNotStaged gets the goal kick spot, or the ball's own place if there is no spot.
void InGameState_Script::handleGoalKick() {
  auto* keeperScript =
      goalKeeper_ != nullptr ? goalKeeper_->getComponent<GoalKeeper_Script>() : nullptr;
  if (goal_kick_ == nullptr || keeperScript == nullptr || sphere == nullptr) {
    if (sphere != nullptr) {
      restartNotStaged(goal_kick_ != nullptr ? goal_kick_->position()
                                             : sphere->transform().position());
    }
    return;
  }
  notStagedFor_ = 0.0f;

  keepersLetGo();
  holdBallAt(goal_kick_->position());
  engine::Transform& body = goalKeeper_->transform();
  body.setRotation(goal_kick_->rotation());
  placeAtOwnHeight(body, goal_kick_->position());
  // The rotation has to be set before this step, because forward() follows it: the keeper starts
  // one step behind the ball, facing the way the spot points.
  body.setPosition(body.position() - body.forward());
  keeperScript->state = GoalKeeper_State::GOAL_KICK;
  setAllPlayers(Player_State::GO_ORIGIN);
  sphere->owner = nullptr;
  if (engine::Animation* anim = animationOf(goalKeeper_)) anim->play(kBackwardsClip);
  if (MatchEventLog* log = MatchEvents::of(world())) log->taker("goal_kick", *goalKeeper_);
  state_ = InGameState::GOAL_KICK_RUNNING;
}

void InGameState_Script::handleGoalKickRunning() {
  if (goalKeeper_ == nullptr) return;
  engine::Transform& body = goalKeeper_->transform();
  body.setPosition(body.position() - body.forward() * frameTime());
  engine::Animation* anim = animationOf(goalKeeper_);
  // A keeper without an animation goes straight on to the kick, so the restart does not wait for a
  // clip that cannot play.
  if (anim == nullptr || !anim->isPlaying(kBackwardsClip)) {
    if (anim != nullptr) anim->play(kCornerClip);
    state_ = InGameState::GOAL_KICK_KICKING;
  }
}

void InGameState_Script::handleGoalKickKicking() {
  if (goalKeeper_ == nullptr) return;
  engine::Transform& body = goalKeeper_->transform();
  body.setPosition(body.position() + body.forward() * frameTime());
  engine::Animation* anim = animationOf(goalKeeper_);
  engine::AnimationState* clip = anim != nullptr ? anim->state(kCornerClip) : nullptr;
  engine::Rigidbody* ball = ballBody();
  auto kick = [&] {
    // Once the ball is no longer kinematic, further calls do nothing, so a free ball is not kicked
    // again.
    if (ball == nullptr || !ball->kinematic()) return;
    // Only the forward part is random. A draw of 6000 against the fixed 3000 upwards leaves at
    // about 27 degrees for a keeper standing upright.
    const float r = world().random().range(5000.0f, 12000.0f);
    releaseBall(body.forward() * r + glm::vec3(0.0f, 3000.0f, 0.0f), goalKeeper_);
  };
  if (clip != nullptr && clip->normalizedTime() >= 0.5f) kick();
  if (anim == nullptr || !anim->isPlaying(kCornerClip)) {
    // Covers a clip that ended before a frame saw its half-way point, and a keeper with no
    // animation.
    kick();
    if (auto* script = goalKeeper_->getComponent<GoalKeeper_Script>()) {
      script->state = GoalKeeper_State::GO_ORIGIN;
    }
    state_ = InGameState::PLAYING;
  }
}
