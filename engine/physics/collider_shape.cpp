/*
 * Computes the world-space box around a shape from its object's position and rotation, one way for
 * each kind.
 */
#include "engine/physics/collider_shape.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Bounds ColliderShape::worldBounds(glm::vec3 position, glm::quat rotation) const {
  const glm::mat3 r = glm::mat3_cast(rotation);
  const glm::vec3 centre = position + r * offset;
  switch (kind) {
    case Kind::Sphere:
      return {centre, glm::vec3(radius)};
    case Kind::Capsule: {
      const glm::vec3 a = glm::abs(r[axis]);
      // The column is the long axis in world space: tilted 45 degrees, half length 1 and radius
      // 0.5 reach 0.71 + 0.5 = 1.21 along two axes and 0.5 along the third.
      return {centre, a * halfLength + glm::vec3(radius)};
    }
    case Kind::Box: {
      // The extent along each world axis is the sum of the box's half sizes projected onto it.
      glm::mat3 absR;
      for (int c = 0; c < 3; ++c) absR[c] = glm::abs(r[c]);
      return {centre, absR * halfExtents};
    }
    case Kind::Mesh: {
      if (vertices == nullptr || vertices->empty()) return {centre, glm::vec3(0.0f)};
      // Starting from inverted infinities lets the first vertex set both corners.
      glm::vec3 lo(INFINITY);
      glm::vec3 hi(-INFINITY);
      for (const glm::vec3& v : *vertices) {
        const glm::vec3 w = centre + r * (v * scale);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
  }
  return {centre, glm::vec3(0.0f)};
}

}  // namespace engine
