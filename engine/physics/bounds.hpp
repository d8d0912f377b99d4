#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box in world space, given by its centre and half size.
///
/// Colliders hand these out as their world-space extent; game code reads them (for example to
/// pick a random spot inside a penalty area).
struct Bounds {
  glm::vec3 center{0.0f};
  /// scene units: half the size along each world axis
  glm::vec3 extents{0.0f};

  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  /// Points on the faces count as inside.
  bool contains(glm::vec3 p) const {
    const glm::vec3 lo = min();
    const glm::vec3 hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

}  // namespace engine
