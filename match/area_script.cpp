/*
 * Sends goalkeepers back to their spot when they leave the volume, and goes on doing so while they
 * are out. onTriggerExit puts a keeper on outside_, onFixedUpdate watches that list, and
 * onTriggerEnter takes him off it.
 */
#include "match/area_script.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/match_events.hpp"
#include "match/scene_tags.hpp"

namespace {

GoalKeeper_Script* keeperOf(engine::GameObject& body) {
  if (!body.compareTag(Tags::GOAL_KEEPER) && !body.compareTag(Tags::GOAL_KEEPER_OPONENT))
    return nullptr;
  return body.getComponent<GoalKeeper_Script>();
}

}  // namespace

void Area_Script::onFixedUpdate() {
  for (GoalKeeper_Script* keeper : outside_) {
    // Only a keeper who has gone after the ball is turned back; a dive out there runs its course.
    if (keeper->state == GoalKeeper_State::STOLE_BALL) keeper->state = GoalKeeper_State::GO_ORIGIN;
  }
}

void Area_Script::onTriggerEnter(engine::Collider& other) {
  GoalKeeper_Script* keeper = keeperOf(other.gameObject());
  // For a body that is no goalkeeper this is null, which outside_ never holds, so nothing is
  // erased.
  outside_.erase(std::remove(outside_.begin(), outside_.end(), keeper), outside_.end());
}

void Area_Script::onTriggerExit(engine::Collider& other) {
  engine::GameObject& body = other.gameObject();
  GoalKeeper_Script* keeper = keeperOf(body);
  if (keeper == nullptr) return;
  keeper->state = GoalKeeper_State::GO_ORIGIN;
  // A keeper being destroyed also leaves the volume; he is not looked after any more.
  if (!body.destroyed() && std::find(outside_.begin(), outside_.end(), keeper) == outside_.end())
    outside_.push_back(keeper);
  if (MatchEventLog* log = MatchEvents::of(world())) {
    log->trigger("area_exit", gameObject(), body.transform().position());
  }
}
