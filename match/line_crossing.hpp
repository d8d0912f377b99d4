#pragma once

namespace engine {
class GameObject;
}

class Sphere;

/// seconds a player who ran over a line cannot be picked or take the ball
inline constexpr float kLineCrossingPause = 0.5f;

/// What the goal-line and touch-line volumes do to a field player ("PlayerTeam1" or
/// "OponentTeam") who runs over the line without the ball: he goes back home and cannot be picked
/// or take the ball for half a second. The carrier is left alone, since the ball he pushes ahead
/// crosses first and decides the restart. True when `body` was such a player.
bool sendBackOverLine(engine::GameObject& body, const Sphere* sphere);
