/*
 * Keeps a body's velocities and the force gathered for its next step, and shuts both to outside
 * changes while the body is kinematic. Forces and accelerations add up in pendingForce_, while
 * impulses and velocity changes alter velocity_ at once. Pose calls go straight to the transform,
 * and enabling or disabling the component tells the physics world of its scene, if there is one.
 */
#include "engine/physics/rigidbody.hpp"

#include <algorithm>

#include "engine/core/transform.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

glm::vec3 Rigidbody::velocity() const { return isKinematic ? glm::vec3(0.0f) : velocity_; }

void Rigidbody::setVelocity(glm::vec3 v) {
  if (!isKinematic) velocity_ = v;
}

glm::vec3 Rigidbody::angularVelocity() const {
  return isKinematic ? glm::vec3(0.0f) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(glm::vec3 w) {
  if (!isKinematic) angularVelocity_ = w;
}

void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
  if (isKinematic) return;
  const float m = std::max(mass, kMinMass);
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      break;
    case ForceMode::Acceleration:
      // Stored as newtons, so the mass at the time of the call counts: 10 on a 2 kg body adds 20.
      pendingForce_ += force * m;
      break;
    case ForceMode::Impulse:
      velocity_ += force / m;
      break;
    case ForceMode::VelocityChange:
      velocity_ += force;
      break;
  }
}

void Rigidbody::setKinematic(bool on) {
  // Setting the state it already has must not stop the body or drop its pending forces.
  if (isKinematic == on) return;
  isKinematic = on;
  velocity_ = glm::vec3(0.0f);
  angularVelocity_ = glm::vec3(0.0f);
  pendingForce_ = glm::vec3(0.0f);
}

glm::vec3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::setPosition(glm::vec3 p) { transform().setPosition(p); }

glm::quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::setRotation(glm::quat q) { transform().setRotation(q); }

void Rigidbody::onEnable() {
  if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->rigidbodyEnabled(*this);
}

void Rigidbody::onDisable() {
  if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->rigidbodyDisabled(*this);
}

}  // namespace engine
