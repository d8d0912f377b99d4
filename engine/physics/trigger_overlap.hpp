#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace engine {

/// A convex volume in world space as the trigger test sees it: a box, or a capsule (a sphere is a
/// capsule whose two ends are one point).
struct OverlapShape {
  enum class Kind { Box, Capsule };
  Kind kind = Kind::Box;
  /// box: its centre, its local axes in the world (columns) and its half extents
  glm::vec3 center{0.0f};
  glm::mat3 axes{1.0f};
  glm::vec3 half{0.0f};
  /// capsule: the ends of its straight part and its radius
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  float radius = 0.0f;
};

/// Whether two volumes overlap (touching counts), for trigger volumes: a yes or no instead of
/// contact points. Empty for two capsules that are not spheres, which the caller leaves to the
/// physics engine's narrowphase.
std::optional<bool> shapesOverlap(const OverlapShape& a, const OverlapShape& b);

}  // namespace engine
