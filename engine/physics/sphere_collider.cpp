/*
 * Describes the collider as a sphere scaled by its object's world scale.
 */
#include "engine/physics/sphere_collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"

namespace engine {

ColliderShape SphereCollider::shape() const {
  const glm::vec3 scale = transform().lossyScale();
  const glm::vec3 s = glm::abs(scale);
  ColliderShape d;
  d.kind = ColliderShape::Kind::Sphere;
  d.offset = center * scale;
  // The offset above keeps the scale's signs, so mirroring moves the centre across; a radius
  // cannot be negative. Scale (-2, 1, 1) turns radius 0.5 into 1.
  d.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
  return d;
}

}  // namespace engine
