/*
 * Finds the rigid body a volume moves with and tells the physics world when the volume comes and
 * goes; the body found is kept until the world's structure revision changes.
 */
#include "engine/physics/collider.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
  if (attachedKnown_ && attachedRevision_ == world().structureRevision()) return attached_;
  return findAttachedRigidbody();
}

Rigidbody* Collider::findAttachedRigidbody() const {
  const unsigned long revision = world().structureRevision();
  attached_ = nullptr;
  // A disabled body does not end the search, which goes on to the parents.
  for (const GameObject* o = &gameObject(); o != nullptr && attached_ == nullptr; o = o->parent()) {
    for (Rigidbody* rb : o->getComponents<Rigidbody>()) {
      if (rb->enabled()) {
        attached_ = rb;
        break;
      }
    }
  }
  // Marks a null result as known too, so static volumes do not search again on each call.
  attachedKnown_ = true;
  attachedRevision_ = revision;
  return attached_;
}

Bounds Collider::bounds() const {
  const Transform& t = transform();
  return shape().worldBounds(t.position(), t.rotation());
}

void Collider::onEnable() {
  if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->colliderEnabled(*this);
}

void Collider::onDisable() {
  if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->colliderDisabled(*this);
}

}  // namespace engine
