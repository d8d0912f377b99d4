#pragma once

#include <glm/glm.hpp>

namespace engine {

/// Scene-file values of the physics components that must keep within a range; a value outside
/// it fails the scene load naming the field (the readers are in physics_registration.cpp).
struct NonNegative {
  float value = 0.0f;
};
struct Positive {
  float value = 0.0f;
};
struct NonNegativeSize {
  glm::vec3 value{0.0f};
};
/// 0 (x), 1 (y) or 2 (z)
struct CapsuleAxis {
  int value = 1;
};

}  // namespace engine
