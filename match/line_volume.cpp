/*
 * Feeds a line watch from the fixed step, from trigger entry and from trigger stay, and passes any
 * position the watch returns to ballOut, where the subclass picks the restart.
 */
#include "match/line_volume.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "match/in_game_state_script.hpp"
#include "match/line_crossing.hpp"
#include "match/match_referee.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"

void LineVolume::onStart() {
  // A sphere set beforehand is kept when the search finds none.
  if (auto* found = world().findObjectOfType<Sphere>()) sphere = found;
  inGame_ = matchReferee(world());
}

void LineVolume::onFixedUpdate() {
  if (inGame_ == nullptr) return;
  if (const auto at = watch_.step(*inGame_, sphere)) ballOut(*at);
}

void LineVolume::onTriggerEnter(engine::Collider& other) {
  if (inGame_ == nullptr) return;
  engine::GameObject& body = other.gameObject();
  // Players are dealt with first, and only in open play; whatever else is not the ball ends at the
  // tag check.
  if (inGame_->state == InGameState::PLAYING && sendBackOverLine(body, sphere)) return;
  if (!body.compareTag(Tags::BALL)) return;
  if (const auto at = watch_.entered(*inGame_, sphere, body.transform().position())) ballOut(*at);
}

void LineVolume::onTriggerStay(engine::Collider& other) {
  if (inGame_ == nullptr || !other.gameObject().compareTag(Tags::BALL)) return;
  if (const auto at = watch_.stayed(*inGame_, other.gameObject().transform().position()))
    ballOut(*at);
}
