#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace engine {
class GameObject;
}

class InGameState_Script;
class Sphere;

/// seconds a player who ran over a line cannot be picked or take the ball
inline constexpr float kLineCrossingPause = 0.5f;

/// What the goal-line and touch-line volumes do to a field player ("PlayerTeam1" or
/// "OponentTeam") who runs over the line without the ball: he goes back home and cannot be picked
/// or take the ball for half a second. The carrier is left alone, since the ball he pushes ahead
/// crosses first and decides the restart. True when `body` was such a player.
bool sendBackOverLine(engine::GameObject& body, const Sphere* sphere);

/// What the goal-line and touch-line volumes do first with `body` entering them: nothing
/// unless `referee` is in open play; a field player without the ball is sent back
/// (sendBackOverLine); for the ball, its carrier lets go and the referee waits RESTART_DELAY
/// before the restart. Gives where the ball crossed, or nothing when it was not the ball.
std::optional<glm::vec3> ballOverLine(InGameState_Script* referee, engine::GameObject& body,
                                      Sphere* sphere);
