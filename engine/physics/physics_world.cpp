#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/physics_world_impl.hpp"
#include "engine/physics/trigger_overlap.hpp"

namespace engine {

namespace {

// Below this tangential speed at a contact the surfaces count as sticking (static friction).
constexpr float kStickSpeed = 0.05f;
// Poses that differ by less than this are the same pose (rounding in the transform chain).
constexpr float kPoseTolerance = 1e-6f;

// A quaternion and its negative turn alike but count as different here; the callers then place the
// pose again.
bool samePose(glm::vec3 p0, glm::quat q0, glm::vec3 p1, glm::quat q1) {
  const glm::vec3 dp = glm::abs(p0 - p1);
  const glm::vec4 dq = glm::abs(glm::vec4(q0.x - q1.x, q0.y - q1.y, q0.z - q1.z, q0.w - q1.w));
  return std::max({dp.x, dp.y, dp.z}) <= kPoseTolerance &&
         std::max({dq.x, dq.y, dq.z, dq.w}) <= kPoseTolerance;
}

const ColliderRecord* surfaceOf(const btCollisionObjectWrapper* w) {
  // Shapes of colliders carry their record; a triangle of a mesh is a temporary shape, so fall
  // back to the object.
  if (void* p = w->getCollisionShape()->getUserPointer())
    return static_cast<const ColliderRecord*>(p);
  const ObjectTag& tag = tagOf(w->getCollisionObject());
  if (tag.volume != nullptr) return tag.volume;
  // With several children and no record on the shape the touched one is unknown, and null makes
  // combineSurfaces use the default material.
  if (tag.body != nullptr && tag.body->children.size() == 1) return tag.body->children.front();
  return nullptr;
}

// Surfaces combine by averaging; static friction holds while the surfaces hardly slide.
bool combineSurfaces(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                     const btCollisionObjectWrapper* w1, int, int) {
  const ColliderRecord* r0 = surfaceOf(w0);
  const ColliderRecord* r1 = surfaceOf(w1);
  const PhysicsMaterial m0 = r0 != nullptr ? r0->collider->material : PhysicsMaterial{};
  const PhysicsMaterial m1 = r1 != nullptr ? r1->collider->material : PhysicsMaterial{};
  const btRigidBody* b0 = btRigidBody::upcast(w0->getCollisionObject());
  const btRigidBody* b1 = btRigidBody::upcast(w1->getCollisionObject());
  // Velocity of the first surface against the second at the contact, spin included. With v = (3,
  // -2, 0) and a normal of (0, 1, 0) the tangential part is (3, 0, 0): sliding.
  btVector3 v(0, 0, 0);
  if (b0 != nullptr)
    v += b0->getVelocityInLocalPoint(cp.getPositionWorldOnA() - b0->getCenterOfMassPosition());
  if (b1 != nullptr)
    v -= b1->getVelocityInLocalPoint(cp.getPositionWorldOnB() - b1->getCenterOfMassPosition());
  const btVector3 tangential = v - cp.m_normalWorldOnB * v.dot(cp.m_normalWorldOnB);
  const bool sliding = tangential.length2() > kStickSpeed * kStickSpeed;
  cp.m_combinedFriction = sliding ? 0.5f * (m0.dynamicFriction + m1.dynamicFriction)
                                  : 0.5f * (m0.staticFriction + m1.staticFriction);
  cp.m_combinedRestitution = 0.5f * (m0.bounciness + m1.bounciness);
  return true;
}

// A resting pair's integer slot: the step in which it was last tested, times four, plus what the
// yes-or-no test of a trigger pair found then (Bullet's own test keeps its contact points).
constexpr int kTestedByBullet = 0;
constexpr int kApart = 1;
constexpr int kOverlapping = 2;
int testedAt(int step, int found) { return step << 2 | found; }

// The one volume of a Bullet object, or null for a body of several.
ColliderRecord* onlyVolumeOf(const ObjectTag& tag) {
  if (tag.volume != nullptr) return tag.volume;
  return tag.body != nullptr && tag.body->children.size() == 1 ? tag.body->children.front()
                                                               : nullptr;
}
}  // namespace

void PairDispatcher::restingPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
  auto& self = static_cast<PairDispatcher&>(dispatcher);
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const ObjectTag& a = tagOf(o0);
  const ObjectTag& b = tagOf(o1);
  const int tested = pair.m_internalTmpValue >> 2;
  const int found = pair.m_internalTmpValue & 3;
  // Neither object has been put anywhere new since the pair was last tested.
  const bool unmoved = tested >= a.placedStep && tested >= b.placedStep;
  if (a.trigger || b.trigger) {
    ColliderRecord* only0 = onlyVolumeOf(a);
    ColliderRecord* only1 = onlyVolumeOf(b);
    if (unmoved && found != kTestedByBullet) {
      if (found == kOverlapping) self.triggerOverlaps.emplace_back(only0, only1);
      return;
    }
    const size_t before = self.triggerOverlaps.size();
    if (self.testTriggerPair(pair, o0, o1)) {
      // The answer of a pair of one volume each is kept until either moves.
      if (only0 != nullptr && only1 != nullptr) {
        pair.m_internalTmpValue =
            testedAt(self.step, self.triggerOverlaps.size() > before ? kOverlapping : kApart);
      }
      return;
    }
  }
  // Two static volumes keep Bullet's contact points until either is moved.
  const bool resting = a.kind == BodyKind::Static && b.kind == BodyKind::Static &&
                       a.body == nullptr && b.body == nullptr;
  if (resting && unmoved && found == kTestedByBullet && pair.m_algorithm != nullptr) return;
  defaultNearCallback(pair, dispatcher, info);
  if (resting) pair.m_internalTmpValue = testedAt(self.step, kTestedByBullet);
}

namespace {

// One convex shape of a Bullet object where it stands, and the collider it belongs to.
struct Part {
  OverlapShape shape;
  ColliderRecord* collider;
};

// Describes a Bullet shape in world space for shapesOverlap, or returns false for a type it has no
// form for, such as a triangle mesh.
bool overlapShape(const btCollisionShape& s, const btTransform& pose, OverlapShape& out) {
  out.center = toGlm(pose.getOrigin());
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      out.kind = OverlapShape::Kind::Box;
      for (int i = 0; i < 3; ++i) out.axes[i] = toGlm(pose.getBasis().getColumn(i));
      // btBoxShape stores its half sides less the margin; this call adds it back to give the full
      // size.
      out.half = toGlm(static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin());
      return true;
    }
    // A sphere is a capsule whose two ends coincide.
    case SPHERE_SHAPE_PROXYTYPE:
      out.kind = OverlapShape::Kind::Capsule;
      out.from = out.to = out.center;
      out.radius = static_cast<const btSphereShape&>(s).getRadius();
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(s);
      btVector3 half(0, 0, 0);
      half[capsule.getUpAxis()] = capsule.getHalfHeight();
      const glm::vec3 h = toGlm(pose.getBasis() * half);
      out.kind = OverlapShape::Kind::Capsule;
      out.from = out.center - h;
      out.to = out.center + h;
      out.radius = capsule.getRadius();
      return true;
    }
    default:
      return false;
  }
}

// False for an object with a shape that the yes-or-no test does not know.
bool partsOf(const btCollisionObject* o, std::vector<Part>& out) {
  // On false, `out` may end in a part without a filled shape, so callers must drop the list. A
  // body without volumes gives true and no parts.
  const ObjectTag& tag = tagOf(o);
  const btCollisionShape* shape = o->getCollisionShape();
  if (tag.volume != nullptr) {
    out.push_back(Part{{}, tag.volume});
    return overlapShape(*shape, o->getWorldTransform(), out.back().shape);
  }
  if (tag.body == nullptr || !shape->isCompound()) return false;
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  const auto& kids = tag.body->children;
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    ColliderRecord* c = static_cast<size_t>(i) < kids.size() ? kids[static_cast<size_t>(i)]
                        : kids.size() == 1                   ? kids.front()
                                                             : nullptr;
    if (c == nullptr) continue;
    out.push_back(Part{{}, c});
    if (!overlapShape(*compound->getChildShape(i),
                      o->getWorldTransform() * compound->getChildTransform(i), out.back().shape)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// True means the pair is settled, whether it touches or not; false leaves it to Bullet.
bool PairDispatcher::testTriggerPair(const btBroadphasePair& pair, const btCollisionObject* o0,
                                     const btCollisionObject* o1) {
  // A pair that already has an algorithm has gone to Bullet before and stays there.
  if (pair.m_algorithm != nullptr) return false;
  if (!needsCollision(o0, o1)) return true;
  static thread_local std::vector<Part> parts0;
  static thread_local std::vector<Part> parts1;
  parts0.clear();
  parts1.clear();
  if (!partsOf(o0, parts0) || !partsOf(o1, parts1)) return false;
  const size_t before = triggerOverlaps.size();
  for (const Part& p0 : parts0) {
    for (const Part& p1 : parts1) {
      const std::optional<bool> touching = shapesOverlap(p0.shape, p1.shape);
      if (!touching) {
        // Overlaps found so far are dropped, as Bullet now tests the whole pair again.
        triggerOverlaps.resize(before);
        return false;
      }
      // One entry per touching pair of colliders, so a body with three volumes in a trigger adds
      // three.
      if (*touching) triggerOverlaps.emplace_back(p0.collider, p1.collider);
    }
  }
  return true;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  dynamics.setGravity(btVector3(0, 0, 0));
  // Only the boxes of moving objects are worked out again at each step (Bullet lets static
  // objects sleep); placePoses updates the box of a static volume that code moved.
  dynamics.setForceUpdateAllAabbs(false);
  gContactAddedCallback = &combineSurfaces;
}

// Objects are taken out here, while the dynamics world still exists; the members are destroyed
// only after this body has run.
PhysicsWorld::Impl::~Impl() {
  for (ColliderRecord& c : colliders) teardown(c);
  for (BodyRecord& b : bodies) teardownBody(b);
}

bool PhysicsWorld::Impl::placeKinematic(btRigidBody& object, const btTransform& pose) const {
  // Bullet gives a kinematic body the velocity from its pose at the last step to this one.
  const btVector3 from = object.getInterpolationWorldTransform().getOrigin();
  const bool moved = !(object.getWorldTransform() == pose);
  object.setWorldTransform(pose);
  if ((pose.getOrigin() - from).length() > owner.maxKinematicStep)
    object.setInterpolationWorldTransform(pose);
  return moved;
}

void PhysicsWorld::Impl::placePoses(int placedAs) {
  for (BodyRecord& b : bodies) {
    if (b.object == nullptr) continue;
    const Transform& t = b.rb->transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    bool reshaped = false;
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderRecord& c = *b.children[i];
      glm::vec3 cp;
      glm::quat cq;
      colliderPoseInBody(c, t, p, q, cp, cq);
      if (samePose(cp, cq, c.childPosition, c.childRotation)) continue;
      c.childPosition = cp;
      c.childRotation = cq;
      b.compound->updateChildTransform(static_cast<int>(i), toBt(cp - b.centerOfMass, cq), false);
      reshaped = true;
    }
    if (reshaped) b.compound->recalculateLocalAabb();
    const btTransform pose = toBt(p + q * b.centerOfMass, q);
    // A dynamic body moves in every step; a kinematic one when code moved it.
    if (b.kind == BodyKind::Dynamic || reshaped) b.tag.placedStep = placedAs;
    if (b.kind == BodyKind::Kinematic) {
      if (placeKinematic(*b.object, pose)) b.tag.placedStep = placedAs;
    } else if (t.revision() != b.writtenRevision) {
      // Moved by code: teleport, keeping the velocity.
      b.object->setCenterOfMassTransform(pose);
      b.writtenRevision = t.revision();
    }
  }
  for (ColliderRecord& c : colliders) {
    if (c.role != VolumeRole::Volume) continue;
    const Transform& t = c.collider->transform();
    const glm::quat q = t.rotation();
    const glm::vec3 p = t.position() + q * c.desc.offset;
    if (c.tag.kind != BodyKind::Static) {
      if (placeKinematic(*c.object, toBt(p, q))) c.tag.placedStep = placedAs;
    } else if (!samePose(p, q, c.placedPosition, c.placedRotation)) {
      c.object->setWorldTransform(toBt(p, q));
      c.object->setInterpolationWorldTransform(toBt(p, q));
      // Bullet keeps a static object's box from where it was last placed.
      dynamics.updateSingleAabb(c.object.get());
      c.tag.placedStep = placedAs;
    } else {
      continue;
    }
    c.placedPosition = p;
    c.placedRotation = q;
  }
}

void PhysicsWorld::Impl::pushMotion(float dt) {
  const btVector3 g = toBt(owner.gravity);
  for (BodyRecord& b : bodies) {
    Rigidbody& rb = *b.rb;
    // Forces do not act on a kinematic body; dropping them keeps them from piling up until it
    // turns dynamic.
    if (b.kind != BodyKind::Dynamic) {
      rb.pendingForce_ = glm::vec3(0.0f);
      continue;
    }
    // Dividing slows the body without ever reversing it, however large drag * dt is. A speed of 10
    // with drag 5 and dt 0.02 becomes 10 / 1.1, about 9.09; negative drag counts as 0.
    const glm::vec3 v = rb.velocity_ / (1.0f + std::max(0.0f, rb.drag) * dt);
    const glm::vec3 w = rb.angularVelocity_ / (1.0f + std::max(0.0f, rb.angularDrag) * dt);
    b.object->setLinearVelocity(toBt(v));
    b.object->setAngularVelocity(toBt(w));
    b.object->setGravity(rb.useGravity ? g : btVector3(0, 0, 0));
    b.object->applyCentralForce(toBt(rb.pendingForce_));
    rb.pendingForce_ = glm::vec3(0.0f);
  }
}

namespace {

// Static solid volumes, hit while moving into them (a surface the body rolls along or leaves is
// not a hit). Moving bodies are left to the discrete step, which sees them where they are.
class SweepHits : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepHits(const btCollisionObject& self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self_(self), motion_(to - from) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == &self_ || other->getUserPointer() == nullptr) return false;
    const ObjectTag& them = tagOf(other);
    return !them.trigger && them.kind == BodyKind::Static && pairAllowed(tagOf(&self_), them);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& hit, bool normalInWorld) override {
    const btVector3 normal =
        normalInWorld
            ? hit.m_hitNormalLocal
            : hit.m_hitCollisionObject->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
    // Returning 1 leaves the closest hit as it was. Moving along (1, 0, 0), a wall with normal
    // (-1, 0, 0) gives -1 and counts; a floor with normal (0, 1, 0) gives 0 and does not.
    if (normal.dot(motion_) >= 0.0f) return 1.0f;
    return ClosestConvexResultCallback::addSingleResult(hit, normalInWorld);
  }

 private:
  const btCollisionObject& self_;
  btVector3 motion_;
};

}  // namespace

// Keeps a fast body from passing through static volumes: sweeps a small sphere from the pose
// before Bullet's step to the one after and cuts the move at the first hit.
void PhysicsWorld::Impl::clampSweep(BodyRecord& b, const btTransform& from) {
  btRigidBody& body = *b.object;
  btTransform to = body.getWorldTransform();
  // A step shorter than the radius cannot carry the body past a volume's middle: the discrete
  // step has seen whatever it met.
  if ((to.getOrigin() - from.getOrigin()).length() <= b.sweepRadius) return;
  // Half the radius, so that a surface the body already rests on is not met at the start.
  const btSphereShape probe(0.5f * b.sweepRadius);
  SweepHits hits(body, from.getOrigin(), to.getOrigin());
  dynamics.convexSweepTest(&probe, btTransform(to.getRotation(), from.getOrigin()),
                           btTransform(to.getRotation(), to.getOrigin()), hits);
  // A hit at fraction 0.25 on a move from x = 0 to x = 4 leaves the body at x = 1. Its velocity is
  // not touched.
  if (!hits.hasHit()) return;
  // It stops where it first touched; the next step's contact turns it back.
  to.setOrigin(from.getOrigin().lerp(to.getOrigin(), hits.m_closestHitFraction));
  body.setWorldTransform(to);
  body.setInterpolationWorldTransform(to);
}

void PhysicsWorld::Impl::pullMotion() {
  for (BodyRecord& b : bodies) {
    if (b.kind != BodyKind::Dynamic) continue;
    Rigidbody& rb = *b.rb;
    const btTransform& wt = b.object->getWorldTransform();
    const glm::quat q = toGlm(wt.getRotation());
    Transform& t = rb.transform();
    // Reverse of placePoses: with the centre of mass at (0, 1, 0) and the unrotated object at (0,
    // 5, 0), the transform goes to (0, 4, 0).
    t.setPosition(toGlm(wt.getOrigin()) - q * b.centerOfMass);
    t.setRotation(q);
    // Read after both writes, so that placePoses does not take them for a move by code.
    b.writtenRevision = t.revision();
    rb.velocity_ = toGlm(b.object->getLinearVelocity());
    rb.angularVelocity_ = toGlm(b.object->getAngularVelocity());
  }
}

PhysicsWorld::PhysicsWorld(World& world, Token)
    : world_(&world), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

// Calling it again returns the first instance. Components already live are entered here, since
// they were enabled before the system was there to note it.
PhysicsWorld& PhysicsWorld::install(World& world) {
  if (PhysicsWorld* existing = of(world)) return *existing;
  PhysicsWorld& pw = world.addSystem<PhysicsWorld>(world, Token{});
  for (GameObject* o : world.objects(false)) {
    for (const auto& c : o->components()) {
      if (!isLive(*c)) continue;
      if (auto* col = dynamic_cast<Collider*>(c.get())) pw.colliderEnabled(*col);
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) pw.rigidbodyEnabled(*rb);
    }
  }
  return pw;
}

PhysicsWorld* PhysicsWorld::of(const World& world) { return world.system<PhysicsWorld>(); }

void PhysicsWorld::physicsStep(float dt) {
  if (!(dt > 0.0f)) return;
  ++impl_->dispatcher.step;
  impl_->dispatcher.triggerOverlaps.clear();
  impl_->sync();
  impl_->placePoses(impl_->dispatcher.step);
  impl_->pushMotion(dt);
  std::vector<std::pair<BodyRecord*, btTransform>>& swept = impl_->swept;
  swept.clear();
  for (BodyRecord& b : impl_->bodies) {
    if (b.kind == BodyKind::Dynamic && b.sweepRadius > 0.0f && b.object != nullptr)
      swept.emplace_back(&b, b.object->getWorldTransform());
  }
  impl_->dynamics.stepSimulation(dt, 0, dt);
  for (auto& [b, from] : swept) impl_->clampSweep(*b, from);
  impl_->pullMotion();
  impl_->collectAndDispatch();
}

namespace {

// The nearest hit, remembering which shape of a compound was hit.
class NearestHit : public btCollisionWorld::ClosestRayResultCallback {
 public:
  NearestHit(const btVector3& from, const btVector3& to, bool triggers)
      : ClosestRayResultCallback(from, to), triggers_(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!triggers_ && tagOf(o).trigger) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  // For a compound Bullet passes the child's index in m_triangleIndex; for a mesh it is a
  // triangle, and raycast does not use it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  int part = -1;

 private:
  bool triggers_;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction,
                                                float maxDistance, bool includeTriggers) {
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
  impl_->sync();
  // Poses placed between steps count as the next step's.
  impl_->placePoses(impl_->dispatcher.step + 1);
  impl_->dynamics.updateAabbs();
  const glm::vec3 to = origin + direction / len * maxDistance;
  NearestHit hit(toBt(origin), toBt(to), includeTriggers);
  impl_->dynamics.rayTest(toBt(origin), toBt(to), hit);
  if (!hit.hasHit()) return std::nullopt;
  const ObjectTag& tag = tagOf(hit.m_collisionObject);
  const ColliderRecord* rec = tag.volume;
  if (rec == nullptr && tag.body != nullptr) {
    const auto& kids = tag.body->children;
    if (hit.part >= 0 && static_cast<size_t>(hit.part) < kids.size()) {
      rec = kids[static_cast<size_t>(hit.part)];
    } else if (kids.size() == 1) {
      rec = kids.front();
    }
  }
  if (rec == nullptr) return std::nullopt;
  RaycastHit out;
  out.collider = rec->collider;
  out.rigidbody = rec->collider->attachedRigidbody();
  out.point = toGlm(hit.m_hitPointWorld);
  out.normal = glm::normalize(toGlm(hit.m_hitNormalWorld));
  out.distance = hit.m_closestHitFraction * maxDistance;
  return out;
}

void PhysicsWorld::componentDestroyed(Component& c) {
  if (auto* col = dynamic_cast<Collider*>(&c)) impl_->colliderDestroyed(*col);
}

void PhysicsWorld::colliderEnabled(Collider& c) {
  const ComponentKey key{c.gameObject().id(), serialOf(c)};
  // Enabling twice changes nothing: a collider already entered keeps its record.
  if (!impl_->colliderKeys.try_emplace(&c, key).second) return;
  impl_->colliders.add(key).collider = &c;
  impl_->ranksStale = true;
}

void PhysicsWorld::colliderDisabled(Collider& c) {
  auto it = impl_->colliderKeys.find(&c);
  if (it == impl_->colliderKeys.end()) return;
  // Before the erase, because Bullet and the body's child list still point into the record. A body
  // it was part of is torn down whole and rebuilt by the next sync.
  impl_->teardown(*impl_->colliders.find(it->second));
  impl_->colliders.erase(it->second);
  impl_->ranksStale = true;
  impl_->colliderKeys.erase(it);
}

void PhysicsWorld::rigidbodyEnabled(Rigidbody& rb) {
  const ComponentKey key{rb.gameObject().id(), serialOf(rb)};
  if (!impl_->bodyKeys.try_emplace(&rb, key).second) return;
  // Makes the next sync look up every collider's body again.
  ++impl_->bodiesRevision;
  impl_->bodies.add(key).rb = &rb;
}

void PhysicsWorld::rigidbodyDisabled(Rigidbody& rb) {
  auto it = impl_->bodyKeys.find(&rb);
  if (it == impl_->bodyKeys.end()) return;
  ++impl_->bodiesRevision;
  impl_->teardownBody(*impl_->bodies.find(it->second));
  impl_->bodies.erase(it->second);
  impl_->bodyKeys.erase(it);
}

unsigned long PhysicsWorld::serialOf(const Component& c) { return c.serial_; }

bool PhysicsWorld::isLive(const Component& c) {
  return c.created_ && c.liveEnabled_ && !c.destroyed_ && c.owner_->activeInHierarchy();
}

// Being live is enough to be simulated; callbacks also wait until the component has started.
bool PhysicsWorld::receivesCallbacks(const Component& c) { return isLive(c) && c.started_; }

bool PhysicsWorld::isDestroyed(const Component& c) { return c.destroyed_; }

}  // namespace engine
