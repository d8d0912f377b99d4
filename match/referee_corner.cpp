// The corner: corner or goal kick, both sides in the area, the aim and the kick. The referee's own
// phases; see docs/match.md.

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/player_script.hpp"
#include "match/restart_staging.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"

// With no recorded toucher the answer is true, so the ball counts as last played by the local
// side. The local goalkeeper's tag counts as local too.
bool InGameState_Script::localSideTouchedLast() const {
  if (whoLastTouched == nullptr) return true;
  return whoLastTouched->compareTag(Tags::PLAYER_TEAM) ||
         whoLastTouched->compareTag(Tags::GOAL_KEEPER);
}

void InGameState_Script::handleCorner() {
  // Must precede the call below, which reads whoLastTouched; handleCornerChasing asks the same
  // question later to tell whose corner it is.
  whoLastTouched = lastTouched_;
  const bool local = localSideTouchedLast();
  const bool visitorsGoalLine =
      cornerTrigger_ != nullptr && cornerTrigger_->compareTag("Corner_Oponent");
  // A side that puts the ball over the other side's line concedes a goal kick; over its own line,
  // a corner. Local touch at the visitors' line gives true == true, a goal kick; local touch at
  // the local line gives false == true, a corner.
  if (visitorsGoalLine == local) {
    state_ = InGameState::GOAL_KICK;
    return;
  }

  // Comes before stageTaker, since resting everyone afterwards would overwrite the taker's
  // CORNER_KICK state.
  setAllPlayers(Player_State::RESTING);
  if (sphere == nullptr) return;
  sphere->owner = nullptr;
  keepersLetGo();
  // The side that touched last defends. The taker is sought among the attackers before holdBallAt
  // moves the ball to the corner.
  if (local) {
    PutPlayersInCornerArea(players, TypePlayer::DEFENDER);
    PutPlayersInCornerArea(oponents, TypePlayer::ATTACKER);
    candidateToThrowIn = SearchPlayerNearBall(oponents);
  } else {
    PutPlayersInCornerArea(oponents, TypePlayer::DEFENDER);
    PutPlayersInCornerArea(players, TypePlayer::ATTACKER);
    candidateToThrowIn = SearchPlayerNearBall(players);
  }
  Player_Script* kicker = taker();
  if (kicker == nullptr || cornerSource_ == nullptr) {
    restartNotStaged(cornerSource_ != nullptr ? cornerSource_->position()
                                              : sphere->transform().position());
    return;
  }
  notStagedFor_ = 0.0f;

  engine::Transform& body = kicker->transform();
  stageTaker(*kicker, cornerSource_->position(), local, Player_State::CORNER_KICK);

  holdBallAt(cornerSource_->position());
  // The aim starts one step ahead of the taker, so it is read only after he has been staged.
  target_throw_in = body.position() + body.forward();
  if (engine::Animation* anim = animationOf(candidateToThrowIn)) anim->play(kRestClip);
  if (MatchEventLog* log = MatchEvents::of(world())) log->taker("corner", *candidateToThrowIn);
  state_ = InGameState::CORNER_CHASING;
}

void InGameState_Script::handleCornerChasing() {
  Player_Script* kicker = taker();
  if (kicker == nullptr || sphere == nullptr) return;
  faceFlat(kicker->transform(), target_throw_in);
  // Player_Script does nothing in CORNER_KICK, which leaves the taker's movement to these phases.
  kicker->state = Player_State::CORNER_KICK;
  if (engine::Rigidbody* body = ballBody()) body->setKinematic(true);

  engine::Animation* anim = animationOf(candidateToThrowIn);
  if (!localSideTouchedLast()) {
    // The camera stands behind the taker now, so its right is the taker's left-right.
    target_throw_in += transform().right() * aimStep();
    if (sphere->bPassButton) {
      if (anim != nullptr) anim->play(kBackwardsClip);
      state_ = InGameState::CORNER_DOING;
    }
  } else {
    // The computer's corner has no aiming: it goes straight ahead once the countdown drops below
    // zero, and the timer is then refilled for the next use.
    timeToSaqueOponent -= frameTime();
    if (timeToSaqueOponent < 0.0f) {
      timeToSaqueOponent = 3.0f;
      if (engine::Rigidbody* body = ballBody()) body->setKinematic(true);
      if (anim != nullptr) anim->play(kBackwardsClip);
      state_ = InGameState::CORNER_DOING;
    }
  }
}

void InGameState_Script::handleCornerDoing() {
  Player_Script* kicker = taker();
  if (kicker == nullptr) return;
  engine::Transform& body = kicker->transform();
  body.setPosition(body.position() - body.forward() * frameTime());
  engine::Animation* anim = animationOf(candidateToThrowIn);
  // Without an Animation the run-up lasts a single frame, so the restart cannot hang here.
  if (anim == nullptr || !anim->isPlaying(kBackwardsClip)) {
    if (anim != nullptr) anim->play(kCornerClip);
    state_ = InGameState::CORNER_DOING_2;
  }
}

void InGameState_Script::handleCornerDoing2() {
  Player_Script* kicker = taker();
  if (kicker == nullptr) return;
  engine::Animation* anim = animationOf(candidateToThrowIn);
  engine::AnimationState* clip = anim != nullptr ? anim->state(kCornerClip) : nullptr;
  // With a level forward the launch rises about 25 degrees, from 3300 up against 7000 ahead.
  const glm::vec3 force = kicker->transform().forward() * 7000.0f + glm::vec3(0.0f, 3300.0f, 0.0f);
  // The ball leaves halfway through the clip. The call repeats each frame until the clip stops,
  // and the one below also covers a missing clip or one that ended between frames.
  if (clip != nullptr && clip->normalizedTime() >= 0.5f) releaseBall(force, candidateToThrowIn);
  if (anim == nullptr || !anim->isPlaying(kCornerClip)) {
    releaseBall(force, candidateToThrowIn);
    state_ = InGameState::CORNER_DONE;
  }
}

// Scatters the players of one role at random over the box's floor area, keeping each one's height;
// other roles stay where they are.
void InGameState_Script::PutPlayersInCornerArea(
    const std::vector<engine::GameObject*>& arrayPlayers, TypePlayer type) {
  if (areaCorner_ == nullptr) return;
  const auto* box = areaCorner_->getComponent<engine::BoxCollider>();
  if (box == nullptr) return;
  const engine::Bounds bounds = box->bounds();
  const glm::vec3 lo = bounds.min();
  const glm::vec3 hi = bounds.max();
  for (engine::GameObject* p : arrayPlayers) {
    const Player_Script* script = scriptOf(p);
    if (script == nullptr || script->type != type) continue;
    const float x = world().random().range(lo.x, hi.x);
    const float z = world().random().range(lo.z, hi.z);
    p->transform().setPosition(glm::vec3(x, p->transform().position().y, z));
  }
}
