#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/physics/bounds.hpp"

namespace engine {

/// The geometry of one collider with its object's scale applied, expressed in the object's
/// rotated (unscaled) frame. Colliders describe themselves with it; the physics world builds its
/// volumes from it and rebuilds them when the description changes.
struct ColliderShape {
  enum class Kind { Sphere, Capsule, Box, Mesh };

  Kind kind = Kind::Sphere;
  /// scene units: the collider's `center` with the scale applied
  glm::vec3 offset{0.0f};
  /// scene units (sphere, capsule)
  float radius = 0.0f;
  /// scene units: half the length of the capsule's straight part (0 makes it a sphere)
  float halfLength = 0.0f;
  /// the capsule's long axis: 0 = x, 1 = y, 2 = z
  int axis = 1;
  /// scene units (box)
  glm::vec3 halfExtents{0.0f};
  /// mesh: vertices and triangle indices as the collider holds them, the (signed) scale to apply
  /// to each vertex and a revision that changes whenever the triangles are replaced
  const std::vector<glm::vec3>* vertices = nullptr;
  const std::vector<unsigned>* indices = nullptr;
  glm::vec3 scale{1.0f};
  unsigned meshRevision = 0;

  bool operator==(const ColliderShape&) const = default;

  /// The world-space box around the shape when its object stands at `position` with `rotation`.
  Bounds worldBounds(glm::vec3 position, glm::quat rotation) const;
};

}  // namespace engine
