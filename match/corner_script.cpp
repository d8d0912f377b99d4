#include "match/corner_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/sphere.hpp"

void Corner_Script::ballOut(glm::vec3 ball) {
  if (sphere != nullptr) sphere->owner = nullptr;
  inGame_->timeToChangeState = InGameState_Script::RESTART_DELAY;
  inGame_->areaCorner = area;
  inGame_->goal_kick = point_goalkick;
  inGame_->goalKeeper = goalKeeper;
  inGame_->cornerTrigger = &gameObject();
  // Exactly half-way between the corner spots the down spot is taken.
  engine::Transform* source = downPosition;
  if (downPosition == nullptr ||
      (upPosition != nullptr && glm::distance(upPosition->position(), ball) <
                                    glm::distance(downPosition->position(), ball))) {
    source = upPosition;
  }
  inGame_->cornerSource = source;
  inGame_->state = InGameState::CORNER;
  if (MatchEventLog* log = MatchEvents::of(world())) log->trigger("goal_line", gameObject(), ball);
}
