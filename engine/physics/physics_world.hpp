#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "engine/core/world.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {

class Collider;
class Rigidbody;
struct Contact;

/// The rigid-body simulation of one world (on Bullet, single-threaded and deterministic).
///
/// Each physics step of the world's frame loop: volumes and bodies whose components changed are
/// rebuilt; transforms moved by code and those of kinematic bodies and static volumes are pushed
/// into the simulation; exactly one step of dt is simulated (no sub-steps, so Δv = F·dt/m holds);
/// dynamic bodies' poses are written back to their transforms; then the trigger and contact
/// callbacks of the step are delivered in scene order (see the README in this folder for the
/// rules of who meets whom).
///
/// Installed once per world with install(); game code reads and writes `gravity`.
class PhysicsWorld : public EngineSystem {
  struct Token {
    explicit Token() = default;
  };

 public:
  /// Use install().
  PhysicsWorld(World& world, Token);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Adds the system to the world (or returns the one already there) and takes in the physics
  /// components that are already live.
  static PhysicsWorld& install(World& world);
  static PhysicsWorld* of(const World& world);

  /// scene units per second squared, for every body that uses gravity
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  /// scene units: a kinematic body that code moves farther than this in one step is placed there
  /// without sweeping (it pushes nothing on that step) instead of flinging what it meets
  float maxKinematicStep = 2.0f;

  /// The nearest volume along the ray within maxDistance; triggers only when asked.
  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    bool includeTriggers = false);

  void physicsStep(float dt) override;
  void componentDestroyed(Component& c) override;

 private:
  struct Impl;
  friend class Collider;
  friend class Rigidbody;

  void colliderEnabled(Collider& c);
  void colliderDisabled(Collider& c);
  void rigidbodyEnabled(Rigidbody& rb);
  void rigidbodyDisabled(Rigidbody& rb);

  // Component internals the simulation needs (this class is a friend of Component).
  static unsigned long serialOf(const Component& c);
  static bool receivesCallbacks(const Component& c);
  static bool isLive(const Component& c);
  static bool isDestroyed(const Component& c);
  // The callbacks, to a component that receives them and whose class has the hook.
  static void sendTriggerEnter(Component& c, Collider& other);
  static void sendTriggerStay(Component& c, Collider& other);
  static void sendTriggerExit(Component& c, Collider& other);
  static void sendContactStay(Component& c, const Contact& contact);
  /// sendTrigger* to every component of the volume's side (see Collider::quiet_).
  template <class Send>
  static void sendToListeners(Collider& self, unsigned hook, Send&& send);

  World* world_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
