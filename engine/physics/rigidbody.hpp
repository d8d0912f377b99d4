#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"
#include "engine/physics/physics_fields.hpp"

namespace engine {

/// How Rigidbody::addForce applies its vector.
enum class ForceMode {
  /// newtons, spread over the next simulation step only: Δv = F·dt/m
  Force,
  /// newton-seconds, at once: Δv = F/m
  Impulse,
  /// scene units per second, at once, whatever the mass
  VelocityChange,
  /// scene units per second squared over the next simulation step, whatever the mass
  Acceleration,
};

/// A rigid body: its object is moved by the simulation (dynamic) or follows its transform and
/// pushes dynamic bodies without being pushed (kinematic). The colliders on its object and on its
/// children give it its shape.
///
/// The scene sets the tuning fields; game code reads and writes the velocities, adds forces and
/// switches the kinematic flag. The physics world writes the transform of a dynamic body after
/// every step; code that moves the transform (or calls setPosition/setRotation) teleports the
/// body there before the next step, keeping its velocity.
class Rigidbody : public Component {
 public:
  /// kg: the simulation uses at least this much, whatever `mass` says
  static constexpr float kMinMass = 1e-4f;

  /// kg
  float mass = 1.0f;
  /// per second: each step scales the velocity by 1 / (1 + drag·dt)
  float drag = 0.0f;
  /// per second: each step scales the angular velocity by 1 / (1 + angularDrag·dt)
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Prefer setKinematic, which also stops the body; writing the field works from the next step.
  bool isKinematic = false;
  /// Continuous collision for a small, fast dynamic body: a step that carries it further than
  /// the radius r of the largest sphere inside its volumes is swept (with a sphere of r / 2)
  /// against the static solid volumes it moves into, and the body stops where it first touches
  /// one; the next step's contact turns it back. So it cannot pass through a thin net or post.
  /// Triggers and moving bodies are not swept. Read when the body is built: set it with the scene.
  bool continuousCollision = false;

  /// scene units per second; always zero for a kinematic body
  glm::vec3 velocity() const;
  /// Ignored while kinematic.
  void setVelocity(glm::vec3 v);
  /// radians per second about world axes; always zero for a kinematic body
  glm::vec3 angularVelocity() const;
  /// Ignored while kinematic.
  void setAngularVelocity(glm::vec3 w);
  /// Ignored while kinematic. Forces added while no step runs (time scale 0, a frame too short
  /// for a step) wait for the next step and are then cleared.
  void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

  /// Switching either way stops the body: a kinematic body has no velocity of its own and a body
  /// released from kinematic starts at rest (forces added after the switch then act on it).
  void setKinematic(bool on);
  bool kinematic() const { return isKinematic; }

  /// The object's world position and rotation; setting them moves the body at once.
  glm::vec3 position() const;
  void setPosition(glm::vec3 p);
  glm::quat rotation() const;
  void setRotation(glm::quat q);

  /// Range-checked where a value must be.
  template <class Type>
  static void bind(Type& type) {
    type.template property<Positive>("mass", [](Rigidbody& r, Positive v) { r.mass = v.value; })
        .template property<NonNegative>("drag",
                                        [](Rigidbody& r, NonNegative v) { r.drag = v.value; })
        .template property<NonNegative>(
            "angularDrag", [](Rigidbody& r, NonNegative v) { r.angularDrag = v.value; })
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("continuousCollision", &Rigidbody::continuousCollision);
  }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;

  // The simulation reads these before a step and writes them back after it.
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  glm::vec3 pendingForce_{0.0f};  // newtons for the next step
};

}  // namespace engine
