#pragma once

#include <glm/glm.hpp>

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_fields.hpp"

namespace engine {

/// A box volume aligned with its object's axes; the object's scale scales each side.
class BoxCollider : public Collider {
 public:
  /// scene units, the full length of each side before scaling
  glm::vec3 size{1.0f};

  ColliderShape shape() const override;

  /// Range-checked where a value must be.
  template <class Type>
  static void bind(Type& type) {
    Collider::bind(type);
    type.template property<NonNegativeSize>(
        "size", [](BoxCollider& c, NonNegativeSize v) { c.size = v.value; });
  }
};

}  // namespace engine
