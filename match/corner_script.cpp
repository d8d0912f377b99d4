/*
 * Frees the ball, picks the corner spot nearer to the crossing point and hands the referee what
 * either restart needs.
 */
#include "match/corner_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/sphere.hpp"

void Corner_Script::ballOut(glm::vec3 ball) {
  if (sphere != nullptr) sphere->owner = nullptr;
  // Exactly half-way between the corner spots the down spot is taken.
  engine::Transform* source = downPosition;
  // A missing spot leaves the choice to the other one. With both set, up 10 units away and down
  // 30, up is taken.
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
