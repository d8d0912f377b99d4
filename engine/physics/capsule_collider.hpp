#pragma once

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_fields.hpp"

namespace engine {

/// A capsule volume (a cylinder with half-ball ends) along one local axis. The scale along that
/// axis scales the height, the larger of the other two scales the radius; a height below twice
/// the radius gives a ball.
class CapsuleCollider : public Collider {
 public:
  /// scene units, before scaling
  float radius = 0.5f;
  /// scene units, end to end (caps included), before scaling
  float height = 2.0f;
  /// the long axis in the object's frame: 0 = x, 1 = y, 2 = z
  int direction = 1;

  /// Lays the capsule along another local axis; allowed while the game runs (the goalkeeper lies
  /// down to dive). Throws std::invalid_argument for anything but 0, 1 or 2.
  void setDirection(int axis);

  ColliderShape shape() const override;

  /// Range-checked where a value must be.
  template <class Type>
  static void bind(Type& type) {
    Collider::bind(type);
    type.template property<NonNegative>(
            "radius", [](CapsuleCollider& c, NonNegative v) { c.radius = v.value; })
        .template property<NonNegative>(
            "height", [](CapsuleCollider& c, NonNegative v) { c.height = v.value; })
        .template property<CapsuleAxis>(
            "direction", [](CapsuleCollider& c, CapsuleAxis v) { c.direction = v.value; });
  }
};

}  // namespace engine
