#include "match/area_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/match_events.hpp"
#include "match/scene_tags.hpp"

void Area_Script::onTriggerExit(engine::Collider& other) {
  engine::GameObject& body = other.gameObject();
  if (!body.compareTag(Tags::GOAL_KEEPER) && !body.compareTag(Tags::GOAL_KEEPER_OPONENT)) return;
  auto* keeper = body.getComponent<GoalKeeper_Script>();
  if (keeper == nullptr) return;
  keeper->state = GoalKeeper_State::GO_ORIGIN;
  if (MatchEventLog* log = MatchEvents::of(world())) {
    log->trigger("area_exit", gameObject(), body.transform().position());
  }
}
