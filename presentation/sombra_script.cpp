#include "presentation/sombra_script.hpp"

#include "engine/core/transform.hpp"

void Sombra_Script::onLateUpdate() { transform().setEulerAngles(glm::vec3(-90.0f, 0.0f, 0.0f)); }
