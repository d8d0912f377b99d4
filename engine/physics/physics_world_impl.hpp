#pragma once

// The simulation's inner state, shared by the physics_*.cpp files of this folder only.

#include <btBulletDynamicsCommon.h>

#include <compare>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/bullet_shape.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/records_in_order.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

enum class BodyKind { Static, Kinematic, Dynamic };

/// Scene order of a component: its object's creation order, then the order of addition.
struct ComponentKey {
  unsigned long object = 0;
  unsigned long serial = 0;
  auto operator<=>(const ComponentKey&) const = default;
};

/// Two colliders, the one earlier in scene order first.
using PairKey = std::pair<ComponentKey, ComponentKey>;

struct BodyRecord;
struct ColliderRecord;

/// The user pointer of every Bullet object: what the pair rules decide on.
struct ObjectTag {
  BodyKind kind = BodyKind::Static;
  bool trigger = false;
  /// Volumes of one owner (a rigid body, or the object of a static volume) never meet.
  const void* owner = nullptr;
  /// The rigid body whose compound this object is, or the one collider it holds.
  BodyRecord* body = nullptr;
  ColliderRecord* volume = nullptr;
  /// The step in which the object was last put where it stands (every step for a dynamic body).
  int placedStep = 0;
};

inline const ObjectTag& tagOf(const btCollisionObject* o) {
  return *static_cast<const ObjectTag*>(o->getUserPointer());
}

/// Whether two Bullet objects meet at all: triggers meet every other owner's volume; solids meet
/// only when at least one side is dynamic.
inline bool pairAllowed(const ObjectTag& a, const ObjectTag& b) {
  if (a.owner == b.owner) return false;
  if (a.trigger || b.trigger) return true;
  return a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic;
}

/// How a collider takes part: as one of the shapes of its rigid body's compound (solid convex
/// volumes of a body), as a Bullet object of its own (triggers, static volumes, triangle volumes
/// of kinematic bodies), or not at all.
enum class VolumeRole { None, Child, Volume, Ignored };

struct ColliderRecord {
  Collider* collider = nullptr;
  ComponentKey key;
  /// its place among the colliders in scene order (see Impl::ranksStale)
  uint32_t rank = 0;
  ColliderShape desc;
  std::unique_ptr<BulletShape> shape;

  // What the last sync decided it should be.
  VolumeRole wantRole = VolumeRole::None;
  BodyKind wantKind = BodyKind::Static;
  const void* wantOwner = nullptr;
  /// What the last sync planned it from (with `desc`, `wantKind` and `wantOwner`).
  bool planned = false;
  BodyRecord* plannedBody = nullptr;
  bool plannedTrigger = false;

  // What it is in the simulation now.
  VolumeRole role = VolumeRole::None;
  BodyRecord* body = nullptr;
  /// Child: the pose relative to the body's object (the scaled centre included)
  glm::vec3 childPosition{0.0f};
  glm::quat childRotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// Volume: its own Bullet object and the world pose last given to it
  std::unique_ptr<btRigidBody> object;
  ObjectTag tag;
  glm::vec3 placedPosition{0.0f};
  glm::quat placedRotation{1.0f, 0.0f, 0.0f, 0.0f};

  bool warnedIgnored = false;
  /// The body found for it at the last sync (see Impl::bodiesFoundAt).
  BodyRecord* attached = nullptr;
  bool bodyFound = false;
};

struct BodyRecord {
  Rigidbody* rb = nullptr;
  ComponentKey key;
  std::vector<ColliderRecord*> wantChildren;

  std::vector<ColliderRecord*> children;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> object;
  ObjectTag tag;
  BodyKind kind = BodyKind::Dynamic;
  /// the mass field the body was built with (to notice changes)
  float builtMass = 0.0f;
  /// in the object's rotated frame; Bullet's body frame sits here
  glm::vec3 centerOfMass{0.0f};
  /// the transform revision after the simulation last wrote (or read) the pose
  unsigned writtenRevision = 0;
  /// scene units; above 0 for a dynamic body with continuous collision: the largest sphere
  /// inside its volumes, which a fast step is swept with
  float sweepRadius = 0.0f;

  bool warnedMass = false;
};

/// A pair of volumes whose overlap is being reported, and which sides have been told so.
struct TriggerPair {
  PairKey key;
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool toldA = false;
  bool toldB = false;
  /// The overlap is over (its exit was given, or one of its volumes was destroyed): the pair is
  /// dropped when the callbacks of the step are through.
  bool ended = false;
};

enum class TriggerEvent { Enter, Stay, Exit };

/// What a step tells a pair of `PhysicsWorld::Impl::triggerPairs`, and where the pair stood in it.
struct TriggerStep {
  PairKey key;
  TriggerEvent event;
  size_t at;
};

/// A touching point of two solid volumes in a step (once collected, the closest of the pair), the
/// one earlier in scene order first.
struct SolidTouch {
  PairKey key;
  /// sorts as `key` does (see OverlapPair::order)
  uint64_t order = 0;
  Collider* a = nullptr;
  Collider* b = nullptr;
  /// the order in which the points were found
  size_t found = 0;
  float distance = 0.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normalOnA{0.0f};
  glm::vec3 velocityA{0.0f};
  glm::vec3 velocityB{0.0f};
};

/// One pair of volumes overlapping in a step, the one earlier in scene order first.
struct OverlapPair {
  /// the two volumes' places in scene order, packed: sorts as their key does
  uint64_t order;
  ColliderRecord* a;
  ColliderRecord* b;
  PairKey key() const { return {a->key, b->key}; }
};

/// Applies the pair rules in the narrowphase, where Bullet would otherwise skip pairs of resting
/// or static objects.
class PairDispatcher : public btCollisionDispatcher {
 public:
  explicit PairDispatcher(btCollisionConfiguration* configuration)
      : btCollisionDispatcher(configuration) {
    setNearCallback(&restingPairs);
  }
  /// Counts the simulation steps (the first is 1).
  int step = 0;
  /// The trigger pairs found overlapping in this step without contact points (see
  /// testTriggerPair); the pairs Bullet tested show as manifolds as usual.
  std::vector<std::pair<ColliderRecord*, ColliderRecord*>> triggerOverlaps;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    return pairAllowed(tagOf(a), tagOf(b));
  }
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
    const ObjectTag& ta = tagOf(a);
    const ObjectTag& tb = tagOf(b);
    return !ta.trigger && !tb.trigger && pairAllowed(ta, tb);
  }

 private:
  /// Trigger pairs of boxes, spheres and capsules get a yes-or-no overlap test; two static volumes
  /// that have not been moved since their pair was last tested keep what that test found; every
  /// other pair is tested by Bullet as usual.
  static void restingPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  /// False when Bullet has to test the pair (a shape this test does not know, or a pair that
  /// Bullet already keeps contact points for).
  bool testTriggerPair(const btBroadphasePair& pair, const btCollisionObject* o0,
                       const btCollisionObject* o1);
};

/// Applies the pair rules in the broadphase instead of Bullet's static/kinematic filter groups.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return pairAllowed(tagOf(static_cast<const btCollisionObject*>(p0->m_clientObject)),
                       tagOf(static_cast<const btCollisionObject*>(p1->m_clientObject)));
  }
};

/// The collider's frame (its object's pose plus the scaled centre) relative to a body's object
/// standing at `position` with `rotation`.
void colliderPoseInBody(const ColliderRecord& c, const Transform& body, glm::vec3 position,
                        glm::quat rotation, glm::vec3& outPosition, glm::quat& outRotation);

/// Bullet keeps contact manifolds and narrowphase algorithms in pools it fills at construction,
/// 4,096 of each by default: several megabytes written at once, a good part of a headless run's
/// start-up. A whole match never holds more than 4 manifolds and 8 algorithms at a time (the
/// solid pairs of the ball); Bullet takes from the heap once a pool is used up, so these sizes
/// only decide where a rare extra one lives, never what the simulation does.
inline btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 64;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 128;
  return info;
}

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration configuration{poolSizes()};
  PairDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;

  RecordsInOrder<ColliderRecord, ComponentKey> colliders;
  RecordsInOrder<BodyRecord, ComponentKey> bodies;
  std::unordered_map<const Collider*, ComponentKey> colliderKeys;
  std::unordered_map<const Rigidbody*, ComponentKey> bodyKeys;
  /// The overlapping pairs, in key order.
  std::vector<TriggerPair> triggerPairs;
  /// Changes whenever triggerPairs is rebuilt or shortened.
  unsigned long pairsListed = 0;
  /// While callbacks of a step are being delivered, ends of pairs caused by destroyed volumes wait
  /// here (survivor, destroyed) until the current delivery is complete.
  bool dispatching = false;
  std::vector<std::pair<Collider*, Collider*>> deferredExits;
  // Reused from step to step (cleared, never freed); a step borrows them, so a step run from
  // inside a callback gets its own.
  std::vector<uint64_t> overlapOrders;
  std::vector<OverlapPair> overlapping;
  std::vector<SolidTouch> touching;
  std::vector<TriggerPair> mergedPairs;
  std::vector<TriggerStep> triggerSteps;
  /// The continuous-collision bodies of a step and where they started from.
  std::vector<std::pair<BodyRecord*, btTransform>> swept;
  /// Each object that carries a rigid body, with the earliest live body on it, by address.
  std::vector<std::pair<const GameObject*, BodyRecord*>> bodyOwners;
  /// Whether a collider came or went since the colliders' ranks were counted, and the colliders
  /// by rank as counted then.
  bool ranksStale = true;
  std::vector<ColliderRecord*> byRank;
  /// Changes whenever a rigid body joins or leaves; with the world's structure revision it says
  /// when the colliders' bodies were last looked for.
  unsigned long bodiesRevision = 0;
  std::pair<unsigned long, unsigned long> bodiesFoundAt{~0ul, ~0ul};

  // physics_sync.cpp: components → Bullet objects
  void sync();
  void listBodyOwners();
  BodyRecord* bodyOwnedBy(const GameObject* o) const;
  /// `attached`: the body that moves the collider's volume, if any.
  void plan(ColliderRecord& c, BodyRecord* attached);
  void teardown(ColliderRecord& c);
  void teardownBody(BodyRecord& b);
  void buildBody(BodyRecord& b, BodyKind kind, float mass);
  void buildVolume(ColliderRecord& c);

  // physics_world.cpp: poses and motion in and out
  /// `placedAs`: the step whose tests see these poses first (see ObjectTag::placedStep).
  void placePoses(int placedAs);
  /// True when the pose differs from where the object stood.
  bool placeKinematic(btRigidBody& object, const btTransform& pose) const;
  void pushMotion(float dt);
  void pullMotion();
  /// Stops a fast continuous-collision body where its step first met a solid volume.
  void clampSweep(BodyRecord& b, const btTransform& from);

  // physics_events.cpp: touching pairs → callbacks
  void collectAndDispatch();
  void dispatchTriggers(const std::vector<OverlapPair>& overlapping);
  TriggerPair* livePair(const TriggerStep& step, unsigned long listed);
  TriggerPair* findPair(const PairKey& key);
  void dropEndedPairs();
  void colliderDestroyed(Collider& c);
  void sendExit(Collider& survivor, Collider& gone);
  void flushDeferredExits() {
    if (!deferredExits.empty()) sendDeferredExits();
  }
  void sendDeferredExits();
};

BodyKind kindOf(const Rigidbody& rb);

}  // namespace engine
