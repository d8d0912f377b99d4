// The kick-off: a goal's pause, then the kickers on the centre spot. The referee's own phases; see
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

void InGameState_Script::handleGoal() {
  setAllPlayers(Player_State::THROW_IN);
  for (const auto* team : {&players, &oponents}) {
    for (engine::GameObject* p : *team) {
      if (engine::Animation* anim = animationOf(p)) anim->play(kRestClip);
    }
  }
  // Both keepers go back to their spots; one left resting where the goal found him would stay
  // there, far from his goal, for the rest of the match.
  for (engine::GameObject* k : {keeper_oponent, keeper}) {
    if (k == nullptr) continue;
    if (auto* script = k->getComponent<GoalKeeper_Script>()) script->sendHome();
  }

  timeToKickOff -= frameTime();
  if (!(timeToKickOff < 0.0f)) return;
  timeToKickOff = 4.0f;
  state_ = InGameState::PREPARE_TO_KICK_OFF;
}

void InGameState_Script::handlePrepareToKickOff() {
  if (sphere == nullptr || center == nullptr) return;
  engine::Transform& ball = sphere->transform();
  ball.setPosition(center->position());
  if (engine::Rigidbody* body = ballBody(); body != nullptr && !body->kinematic()) {
    body->setVelocity(glm::vec3(0.0f));
  }
  const glm::vec3 spot = ball.position();

  for (const auto* team : {&players, &oponents}) {
    for (engine::GameObject* p : *team) faceFlat(p->transform(), spot);
  }

  auto placeKicker = [&](Player_Script* kicker, Player_Script* mate, glm::vec3 offset) {
    if (kicker == nullptr) return;
    // Both stand on their own feet; only the ball sits at its own height.
    engine::Transform& k = kicker->transform();
    placeAtOwnHeight(k, spot + offset);
    faceFlat(k, spot);
    if (mate != nullptr) placeAtOwnHeight(mate->transform(), k.position() + 5.0f * k.forward());
    kicker->state = Player_State::KICK_OFFER;
    sphere->owner = &kicker->gameObject();
    if (MatchEventLog* log = MatchEvents::of(world())) log->taker("kick_off", kicker->gameObject());
  };
  if (scoredbyvisiting_ || scoredbylocal_) {
    // The kick-off starts with a free ball whatever came before: half time may find it in a
    // keeper's hands, and a keeper's wind-up may have carried it, still held, into his own goal.
    // A ball left kinematic would stay on the spot for the rest of the match.
    keepersLetGo();
    if (engine::Rigidbody* body = ballBody()) body->setKinematic(false);
    ball.setPosition(spot);
  }
  if (scoredbyvisiting_) placeKicker(passer, passed, glm::vec3(0.0f, 0.0f, 1.0f));
  if (scoredbylocal_) placeKicker(passer_oponent, passed_oponent, glm::vec3(0.0f, 0.0f, -1.0f));
  scoredbylocal_ = false;
  scoredbyvisiting_ = false;
}
