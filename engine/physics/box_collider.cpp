/*
 * Describes a box to the simulation: the offset keeps the scale's sign, while the half sizes are
 * always made positive.
 */
#include "engine/physics/box_collider.hpp"

#include "engine/core/transform.hpp"

namespace engine {

ColliderShape BoxCollider::shape() const {
  const glm::vec3 scale = transform().lossyScale();
  ColliderShape d;
  d.kind = ColliderShape::Kind::Box;
  d.offset = center * scale;
  d.halfExtents = 0.5f * glm::abs(size * scale);
  return d;
}

}  // namespace engine
