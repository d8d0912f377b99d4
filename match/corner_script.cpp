#include "match/corner_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "match/in_game_state_script.hpp"
#include "match/line_crossing.hpp"
#include "match/match_events.hpp"
#include "match/match_referee.hpp"
#include "match/sphere.hpp"

void Corner_Script::onStart() {
  if (auto* found = world().findObjectOfType<Sphere>()) sphere = found;
  inGame_ = matchReferee(world());
}

void Corner_Script::onTriggerEnter(engine::Collider& other) {
  const std::optional<glm::vec3> crossed = ballOverLine(inGame_, other.gameObject(), sphere);
  if (!crossed) return;
  const glm::vec3 ball = *crossed;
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
