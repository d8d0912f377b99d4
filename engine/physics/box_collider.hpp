#pragma once

#include <glm/glm.hpp>

#include "engine/physics/collider.hpp"

namespace engine {

/// A box volume aligned with its object's axes; the object's scale scales each side.
class BoxCollider : public Collider {
 public:
  /// scene units, the full length of each side before scaling
  glm::vec3 size{1.0f};

  ColliderShape shape() const override;
};

}  // namespace engine
