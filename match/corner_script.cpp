#include "match/corner_script.hpp"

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

void Corner_Script::onStart() {
  if (auto* found = world().findObjectOfType<Sphere>()) sphere = found;
  inGame_ = matchReferee(world());
}

void Corner_Script::onFixedUpdate() {
  if (inGame_ == nullptr) return;
  if (const auto at = watch_.step(*inGame_, sphere)) ballOut(*at);
}

void Corner_Script::onTriggerEnter(engine::Collider& other) {
  if (inGame_ == nullptr) return;
  engine::GameObject& body = other.gameObject();
  if (inGame_->state == InGameState::PLAYING && sendBackOverLine(body, sphere)) return;
  if (!body.compareTag(Tags::BALL)) return;
  if (const auto at = watch_.entered(*inGame_, sphere, body.transform().position())) ballOut(*at);
}

void Corner_Script::onTriggerStay(engine::Collider& other) {
  if (inGame_ == nullptr || !other.gameObject().compareTag(Tags::BALL)) return;
  if (const auto at = watch_.stayed(*inGame_, other.gameObject().transform().position()))
    ballOut(*at);
}

void Corner_Script::ballOut(glm::vec3 ball) {
  if (sphere != nullptr) sphere->owner = nullptr;
  // Exactly half-way between the corner spots the down spot is taken.
  engine::Transform* source = downPosition;
  if (downPosition == nullptr ||
      (upPosition != nullptr && glm::distance(upPosition->position(), ball) <
                                    glm::distance(downPosition->position(), ball))) {
    source = upPosition;
  }
  inGame_->ballOverGoalLine({.volume = &gameObject(),
                             .cornerSpot = source,
                             .area = area,
                             .goalKickSpot = point_goalkick,
                             .keeper = goalKeeper});
  if (MatchEventLog* log = MatchEvents::of(world())) log->trigger("goal_line", gameObject(), ball);
}
