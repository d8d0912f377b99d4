#include "match/banda_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/sphere.hpp"

void Banda_Script::ballOut(glm::vec3 ball) {
  if (sphere != nullptr) sphere->owner = nullptr;
  inGame_->timeToChangeState = InGameState_Script::RESTART_DELAY;
  inGame_->state = InGameState::THROW_IN;
  // Where the ball crossed is where the throw is taken from.
  inGame_->positionSide = ball;
  if (MatchEventLog* log = MatchEvents::of(world())) log->trigger("touch_line", gameObject(), ball);
}
