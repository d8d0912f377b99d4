#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

/// Spins its object about the vertical axis at 100 degrees per scaled second.
class Rotate : public engine::Component {
 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  glm::vec3 angle{0.0f};
};
