/*
 * Decides when a ball over the line counts as out, holding at most one remembered crossing point
 * between calls. A crossing during a restart's released kick is stored by entered; whichever of
 * stayed and step first sees open play returns that point and clears it, so it is reported once.
 */
#include "match/line_watch.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/rigidbody.hpp"
#include "match/in_game_state_script.hpp"
#include "match/sphere.hpp"

bool restartBallInPlay(const InGameState_Script& referee, const Sphere* sphere) {
  switch (referee.state) {
    case InGameState::THROW_IN_DOING:
    case InGameState::THROW_IN_DONE:
    case InGameState::CORNER_DOING_2:
    case InGameState::CORNER_DONE:
    case InGameState::GOAL_KICK_KICKING:
      // Before the release the taker holds the ball, kinematic, however far it reaches.
      if (sphere == nullptr) return false;
      if (const auto* body = sphere->gameObject().getComponent<engine::Rigidbody>())
        return !body->kinematic();
      // A ball without a rigidbody counts as not yet released.
      return false;
    default:
      return false;
  }
}

std::optional<glm::vec3> LineWatch::entered(const InGameState_Script& referee, const Sphere* sphere,
                                            glm::vec3 ball) {
  if (referee.state == InGameState::PLAYING) return ball;
  // Keeps the first crossing; a later re-entry does not move the spot.
  if (restartBallInPlay(referee, sphere) && !crossedDuringRestart_) crossedDuringRestart_ = ball;
  return std::nullopt;
}

std::optional<glm::vec3> LineWatch::stayed(const InGameState_Script& referee, glm::vec3 ball) {
  if (referee.state != InGameState::PLAYING) return std::nullopt;
  // The remembered entry point wins over the current position, which may lie elsewhere by now.
  const glm::vec3 at = crossedDuringRestart_.value_or(ball);
  crossedDuringRestart_.reset();
  return at;
}

std::optional<glm::vec3> LineWatch::step(const InGameState_Script& referee, const Sphere* sphere) {
  if (!crossedDuringRestart_) return std::nullopt;
  if (referee.state == InGameState::PLAYING) {
    const glm::vec3 at = *crossedDuringRestart_;
    crossedDuringRestart_.reset();
    return at;
  }
  if (!restartBallInPlay(referee, sphere)) crossedDuringRestart_.reset();
  return std::nullopt;
}
