#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Player_Script;

/// The clips the referee plays on the restart takers.
inline constexpr const char* kThrowClip = "saque_banda";
inline constexpr const char* kCornerClip = "saque_esquina";
inline constexpr const char* kBackwardsClip = "backwards";
inline constexpr const char* kRestClip = "rest";

/// Players and goalkeepers turn about the vertical only: they face the point taken at their own
/// height, so they stay upright whatever the height of the ball or the spot.
void faceFlat(engine::Transform& body, glm::vec3 point);
/// Moves `body` over `spot` across the pitch, keeping its own height.
void placeAtOwnHeight(engine::Transform& body, glm::vec3 spot);
/// The field player on `object`, or null (also for a null object).
Player_Script* scriptOf(engine::GameObject* object);
