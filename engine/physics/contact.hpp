#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// One touching pair of solid volumes as one side sees it; Component::onContactStay receives it
/// once per physics step for every such pair. Valid only during the callback.
struct Contact {
  /// the volume of the receiving side (on the receiver's object or on a child of it)
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  /// the object carrying the other volume's rigid body, or the other volume's own object
  GameObject* otherObject = nullptr;
  /// null when the other volume is static
  Rigidbody* otherRigidbody = nullptr;
  /// world space, where the two volumes meet (at the deepest point of the pair)
  glm::vec3 point{0.0f};
  /// unit vector pointing from the other volume towards this one
  glm::vec3 normal{0.0f};
  /// scene units per second: the other side's velocity at the point minus this side's
  glm::vec3 relativeVelocity{0.0f};
};

}  // namespace engine
