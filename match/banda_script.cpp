#include "match/banda_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "match/in_game_state_script.hpp"
#include "match/line_crossing.hpp"
#include "match/match_events.hpp"
#include "match/match_referee.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"

void Banda_Script::onStart() {
  if (auto* found = world().findObjectOfType<Sphere>()) sphere = found;
  inGame_ = matchReferee(world());
}

void Banda_Script::onFixedUpdate() {
  if (inGame_ == nullptr) return;
  if (const auto at = watch_.step(*inGame_, sphere)) ballOut(*at);
}

void Banda_Script::onTriggerEnter(engine::Collider& other) {
  if (inGame_ == nullptr) return;
  engine::GameObject& body = other.gameObject();
  if (inGame_->state == InGameState::PLAYING && sendBackOverLine(body, sphere)) return;
  if (!body.compareTag(Tags::BALL)) return;
  if (const auto at = watch_.entered(*inGame_, sphere, body.transform().position())) ballOut(*at);
}

void Banda_Script::onTriggerStay(engine::Collider& other) {
  if (inGame_ == nullptr || !other.gameObject().compareTag(Tags::BALL)) return;
  if (const auto at = watch_.stayed(*inGame_, other.gameObject().transform().position()))
    ballOut(*at);
}

void Banda_Script::ballOut(glm::vec3 ball) {
  if (sphere != nullptr) sphere->owner = nullptr;
  inGame_->ballOverTouchLine(ball);
  if (MatchEventLog* log = MatchEvents::of(world())) log->trigger("touch_line", gameObject(), ball);
}
