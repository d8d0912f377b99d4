/*
 * Poses bodies on the pitch by changing x and z only: a body at height 0 sent to a spot at height
 * 2 stays at height 0.
 */
#include "match/restart_staging.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "match/player_script.hpp"

void faceFlat(engine::Transform& body, glm::vec3 point) {
  const glm::vec3 own = body.position();
  body.lookAt(glm::vec3(point.x, own.y, point.z));
}

void placeAtOwnHeight(engine::Transform& body, glm::vec3 spot) {
  body.setPosition(glm::vec3(spot.x, body.position().y, spot.z));
}

Player_Script* scriptOf(engine::GameObject* object) {
  return object != nullptr ? object->getComponent<Player_Script>() : nullptr;
}
