/*
 * Clears the ball's owner before giving the referee the crossing point, then records a touch_line
 * event if the world has a match log.
 */
#include "match/banda_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/sphere.hpp"

void Banda_Script::ballOut(glm::vec3 ball) {
  if (sphere != nullptr) sphere->owner = nullptr;
  inGame_->ballOverTouchLine(ball);
  if (MatchEventLog* log = MatchEvents::of(world())) log->trigger("touch_line", gameObject(), ball);
}
