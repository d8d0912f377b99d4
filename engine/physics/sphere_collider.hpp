#pragma once

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_fields.hpp"

namespace engine {

/// A ball-shaped volume. The largest of the object's three scale factors scales the radius.
class SphereCollider : public Collider {
 public:
  /// scene units, before scaling
  float radius = 0.5f;

  ColliderShape shape() const override;

  /// Range-checked where a value must be.
  template <class Type>
  static void bind(Type& type) {
    Collider::bind(type);
    type.template property<NonNegative>(
        "radius", [](SphereCollider& c, NonNegative v) { c.radius = v.value; });
  }
};

}  // namespace engine
