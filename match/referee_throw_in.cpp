// The throw-in: whose throw it is, the taker with the ball in his hands, the aim and the throw. The
// referee's own phases; see docs/match.md.

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/player_script.hpp"
#include "match/restart_staging.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"

bool InGameState_Script::visitorsThrowIn() const {
  // Nobody has touched the ball yet only before the first touch of the match, which follows the
  // local kick-off: it counts as a local touch, here and at the goal lines.
  return whoLastTouched == nullptr || whoLastTouched->compareTag(Tags::PLAYER_TEAM);
}

void InGameState_Script::handleThrowIn() {
  whoLastTouched = lastTouched_;
  setAllPlayers(Player_State::RESTING);
  if (sphere == nullptr) return;
  sphere->owner = nullptr;
  keepersLetGo();

  const bool visitors = visitorsThrowIn();
  candidateToThrowIn = SearchPlayerNearBall(visitors ? oponents : players);
  Player_Script* thrower = taker();
  if (thrower == nullptr) {
    restartNotStaged(positionSide_);
    return;
  }
  notStagedFor_ = 0.0f;

  engine::Transform& body = thrower->transform();
  stageTaker(*thrower, positionSide_, visitors, Player_State::THROW_IN);

  holdBallAt(handPosition(*thrower));
  target_throw_in = body.position() + body.forward();

  if (engine::Animation* anim = animationOf(candidateToThrowIn)) {
    anim->play(kThrowClip);
    if (engine::AnimationState* clip = anim->state(kThrowClip)) {
      clip->setTime(0.1f);
      clip->setSpeed(0.0f);
    }
  }
  if (MatchEventLog* log = MatchEvents::of(world())) log->taker("throw_in", *candidateToThrowIn);
  state_ = InGameState::THROW_IN_CHASING;
}

void InGameState_Script::handleThrowInChasing() {
  Player_Script* thrower = taker();
  if (thrower == nullptr || sphere == nullptr) return;
  engine::Transform& body = thrower->transform();
  placeAtOwnHeight(body, positionSide_);
  faceFlat(body, target_throw_in);
  thrower->state = Player_State::THROW_IN;
  holdBallAt(handPosition(*thrower));

  engine::Animation* anim = animationOf(candidateToThrowIn);
  if (!visitorsThrowIn()) {
    target_throw_in.z += aimStep();
    if (sphere->bPassButton) {
      if (anim != nullptr) anim->play(kThrowClip);
      state_ = InGameState::THROW_IN_DOING;
    }
  } else {
    timeToSaqueOponent -= frameTime();
    if (timeToSaqueOponent < 0.0f) {
      timeToSaqueOponent = 3.0f;
      holdBallAt(handPosition(*thrower));
      if (anim != nullptr) anim->play(kThrowClip);
      state_ = InGameState::THROW_IN_DOING;
    }
  }
}

void InGameState_Script::handleThrowInDoing() {
  Player_Script* thrower = taker();
  engine::Rigidbody* body = ballBody();
  if (thrower == nullptr || body == nullptr) return;
  engine::Animation* anim = animationOf(candidateToThrowIn);
  engine::AnimationState* clip = anim != nullptr ? anim->state(kThrowClip) : nullptr;
  if (clip != nullptr) clip->setSpeed(1.0f);

  const float t = clip != nullptr ? clip->normalizedTime() : 0.0f;
  const glm::vec3 force = thrower->transform().forward() * 4000.0f + glm::vec3(0.0f, 1300.0f, 0.0f);
  if (t < 0.5f && body->kinematic()) sphere->transform().setPosition(handPosition(*thrower));
  if (t >= 0.5f) releaseBall(force, candidateToThrowIn);

  if (anim == nullptr || !anim->isPlaying(kThrowClip)) {
    // A clip that ends within one frame never shows its half-way point: the throw still goes.
    releaseBall(force, candidateToThrowIn);
    state_ = InGameState::THROW_IN_DONE;
  }
}
