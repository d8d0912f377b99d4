#pragma once

#include <glm/glm.hpp>
#include <optional>

class InGameState_Script;
class Sphere;

/// When a line volume (goal line or touch line) calls the ball out. A ball that comes in during
/// open play is out at once. So is one found inside once open play runs, and one that went over
/// the line while a restart's kick was on its way (after the release, before the referee hands
/// back to open play), even if it has bounced back since: both are out at the point where they
/// came in, as soon as open play runs. Each line volume keeps one of these.
class LineWatch {
 public:
  /// The ball came into the volume at `ball`; the spot to call it out at, if it is out now.
  std::optional<glm::vec3> entered(const InGameState_Script& referee, const Sphere* sphere,
                                   glm::vec3 ball);
  /// The ball is still inside, at `ball`.
  std::optional<glm::vec3> stayed(const InGameState_Script& referee, glm::vec3 ball);
  /// Once per physics step, before the simulation: a crossing remembered from a restart is
  /// called out when open play runs, and forgotten when the match moves on without open play
  /// (a goal, or another restart being staged).
  std::optional<glm::vec3> step(const InGameState_Script& referee, const Sphere* sphere);

 private:
  std::optional<glm::vec3> crossedDuringRestart_;
};

/// True while a throw-in, corner or goal kick has released the ball and the referee has not yet
/// returned to open play.
bool restartBallInPlay(const InGameState_Script& referee, const Sphere* sphere);
