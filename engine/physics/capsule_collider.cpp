/*
 * Checks a capsule's axis and works out its scaled radius and straight part.
 */
#include "engine/physics/capsule_collider.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.hpp"

namespace engine {

void CapsuleCollider::setDirection(int axis) {
  if (axis < 0 || axis > 2) {
    throw std::invalid_argument("CapsuleCollider on '" + gameObject().name() +
                                "': direction must be 0 (x), 1 (y) or 2 (z), not " +
                                std::to_string(axis));
  }
  direction = axis;
}

ColliderShape CapsuleCollider::shape() const {
  const glm::vec3 scale = transform().lossyScale();
  const glm::vec3 s = glm::abs(scale);
  // The field is public and can skip setDirection's check; a bad value falls back to y.
  const int axis = direction >= 0 && direction <= 2 ? direction : 1;
  ColliderShape d;
  d.kind = ColliderShape::Kind::Capsule;
  d.offset = center * scale;
  d.axis = axis;
  // Radius 0.5 and height 2 along y under scale (1, 3, 2) give radius 1 and half length 3 - 1 = 2.
  d.radius = std::fabs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  d.halfLength = std::max(0.0f, 0.5f * std::fabs(height) * s[axis] - d.radius);
  return d;
}

}  // namespace engine
