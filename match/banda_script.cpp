#include "match/banda_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "match/in_game_state_script.hpp"
#include "match/line_crossing.hpp"
#include "match/match_events.hpp"
#include "match/match_referee.hpp"
#include "match/sphere.hpp"

void Banda_Script::onStart() {
  if (auto* found = world().findObjectOfType<Sphere>()) sphere = found;
  inGame_ = matchReferee(world());
}

void Banda_Script::onTriggerEnter(engine::Collider& other) {
  const std::optional<glm::vec3> crossed = ballOverLine(inGame_, other.gameObject(), sphere);
  if (!crossed) return;
  const glm::vec3 ball = *crossed;
  inGame_->state = InGameState::THROW_IN;
  // Where the ball crossed is where the throw is taken from.
  inGame_->positionSide = ball;
  if (MatchEventLog* log = MatchEvents::of(world())) log->trigger("touch_line", gameObject(), ball);
}
