#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

/// The nearest volume a ray met (PhysicsWorld::raycast).
struct RaycastHit {
  Collider* collider = nullptr;
  /// null when the volume is static
  Rigidbody* rigidbody = nullptr;
  /// world space
  glm::vec3 point{0.0f};
  /// unit surface normal at the point, facing the ray's origin side
  glm::vec3 normal{0.0f};
  /// scene units from the ray's origin
  float distance = 0.0f;
};

}  // namespace engine
