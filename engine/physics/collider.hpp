#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/physics/bounds.hpp"
#include "engine/physics/collider_shape.hpp"
#include "engine/physics/physics_material.hpp"

namespace engine {

class Rigidbody;

/// A physics volume on a scene object. A solid volume stops bodies and gives contact callbacks
/// while it touches a dynamic body; a trigger lets everything through and gives trigger callbacks
/// while any other volume overlaps it.
///
/// The scene sets the fields; they may be changed while the game runs (the volume is rebuilt
/// before the next step). Enabling or disabling the component, or activating or deactivating its
/// object, puts the volume into the simulation or takes it out of everything. The object's scale
/// applies to the shape. A volume moves with the nearest enabled rigid body on its object or a
/// parent; without one it is static, but still follows its transform when code moves it.
class Collider : public Component {
 public:
  bool isTrigger = false;
  PhysicsMaterial material;
  /// scene units, in the object's local frame (scaled with the object)
  glm::vec3 center{0.0f};

  /// The first enabled rigid body on this object or a parent; null for a static volume.
  Rigidbody* attachedRigidbody() const;
  /// The world-space box around the volume, from the current transform (also while disabled).
  Bounds bounds() const;
  /// The scaled geometry the simulation builds this volume from.
  virtual ColliderShape shape() const = 0;

  /// The fields every volume has; each kind adds its own.
  template <class Type>
  static void bind(Type& type) {
    type.field("isTrigger", &Collider::isTrigger)
        .field("material", &Collider::material)
        .field("center", &Collider::center);
  }

 protected:
  Collider() = default;
  void onEnable() override;
  void onDisable() override;

 private:
  Rigidbody* findAttachedRigidbody() const;

  // attachedRigidbody() as last found, and the world's structure revision then.
  mutable Rigidbody* attached_ = nullptr;
  mutable unsigned long attachedRevision_ = 0;
  mutable bool attachedKnown_ = false;

  friend class PhysicsWorld;
  // The trigger hooks (Component::kHookTrigger*) that no component of the volume's object or of
  // its body's object had when last asked, at the structure revision `at`. Hooks only ever go
  // quiet while the revision stays, so the volume's pairs skip walking its side for them.
  struct QuietHooks {
    unsigned hooks = 0;
    unsigned long at = ~0ul;
  };
  QuietHooks quiet_;
};

}  // namespace engine
