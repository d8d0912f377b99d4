#pragma once

#include "engine/physics/collider.hpp"

namespace engine {

/// A ball-shaped volume. The largest of the object's three scale factors scales the radius.
class SphereCollider : public Collider {
 public:
  /// scene units, before scaling
  float radius = 0.5f;

  ColliderShape shape() const override;
};

}  // namespace engine
