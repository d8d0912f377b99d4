/*
 * Resets the rotation late each presented frame, after updates may have turned it.
 */
#include "presentation/sombra_script.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

void Sombra_Script::onLateUpdate() {
  if (!world().presenting()) return;  // only seen
  transform().setEulerAngles(glm::vec3(-90.0f, 0.0f, 0.0f));
}
