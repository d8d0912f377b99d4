/*
 * Brings the Bullet objects into line with the live colliders and rigid bodies before a step or a
 * raycast, rebuilding just those whose inputs changed. For each collider, sync finds the body that
 * carries it, and plan chooses a role and tears down what no longer fits. Bodies are then built as
 * compounds of their child colliders, and the remaining volumes as objects of their own. What a
 * record wants and what it currently is are kept apart, and the difference between them triggers a
 * build. Poses and velocities are only seeded here; placePoses and pushMotion carry them on
 * afterwards.
 */
#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/physics_world_impl.hpp"

namespace engine {

namespace {

constexpr float kMinMass = Rigidbody::kMinMass;
// Bullet reads a zero inertia component as an axis that cannot turn, so buildBody raises each
// component to at least this.
constexpr float kMinInertia = 1e-6f;

// The comparison also sends a NaN mass to the minimum. The component's own value is left as it is,
// and the warning is given once per record.
float usableMass(BodyRecord& b) {
  const float m = b.rb->mass;
  if (m >= kMinMass) return m;
  if (!b.warnedMass) {
    spdlog::warn("Rigidbody on '{}': mass {} kg is too small; using {} kg",
                 b.rb->gameObject().name(), m, kMinMass);
    b.warnedMass = true;
  }
  return kMinMass;
}

}  // namespace

BodyKind kindOf(const Rigidbody& rb) {
  return rb.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
}

// Gives the collider's centre and rotation in the body's frame, without scale. With an unrotated
// body at (10,0,0) and an unrotated collider object at (12,0,0) with offset (0,1,0), the result is
// (2,1,0). A collider on the body's own object takes the short way, which avoids rounding from the
// round trip through world space.
void colliderPoseInBody(const ColliderRecord& c, const Transform& body, glm::vec3 position,
                        glm::quat rotation, glm::vec3& outPosition, glm::quat& outRotation) {
  const Transform& t = c.collider->transform();
  if (&t == &body) {
    outPosition = c.desc.offset;
    outRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  const glm::quat q = t.rotation();
  const glm::vec3 p = t.position() + q * c.desc.offset;
  const glm::quat inv = glm::inverse(rotation);
  outPosition = inv * (p - position);
  outRotation = glm::normalize(inv * q);
}

// All colliders are planned before any body is built, because a body's list of wanted children is
// complete only then.
void PhysicsWorld::Impl::sync() {
  // The body that moves an object's volumes: the earliest live rigid body on it or above it.
  // Which one that is changes only with the hierarchy or the set of bodies.
  const std::pair<unsigned long, unsigned long> now{owner.world_->structureRevision(),
                                                    bodiesRevision};
  const bool moved = now != bodiesFoundAt;
  bodiesFoundAt = now;
  bool ownersListed = false;
  for (BodyRecord& b : bodies) b.wantChildren.clear();
  for (ColliderRecord& c : colliders) {
    if (moved || !c.bodyFound) {
      // The sorted list is made at most once per call, and not at all while no collider has to
      // look for its body.
      if (!ownersListed) {
        listBodyOwners();
        ownersListed = true;
      }
      c.attached = nullptr;
      for (const GameObject* o = &c.collider->gameObject(); o != nullptr && c.attached == nullptr;
           o = o->parent()) {
        c.attached = bodyOwnedBy(o);
      }
      c.bodyFound = true;
    }
    plan(c, c.attached);
  }
  for (BodyRecord& b : bodies) {
    const BodyKind kind = kindOf(*b.rb);
    const float mass = usableMass(b);
    // The lists are compared in order as well as content, since a child's index in the compound
    // must match its index in children. Mass counts for dynamic bodies only, as a kinematic one is
    // built with mass 0.
    if (b.object != nullptr && (b.children != b.wantChildren || kind != b.kind ||
                                (kind == BodyKind::Dynamic && b.rb->mass != b.builtMass))) {
      teardownBody(b);
    }
    if (b.object == nullptr) buildBody(b, kind, mass);
  }
  for (ColliderRecord& c : colliders) {
    if (c.wantRole == VolumeRole::Volume && c.role != VolumeRole::Volume) buildVolume(c);
  }
}

void PhysicsWorld::Impl::listBodyOwners() {
  bodyOwners.clear();
  for (BodyRecord& b : bodies) bodyOwners.emplace_back(&b.rb->gameObject(), &b);
  // By address for the look-up; among the bodies of one object the earliest in scene order first.
  std::sort(bodyOwners.begin(), bodyOwners.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? std::less<const GameObject*>{}(x.first, y.first)
                              : x.second->key < y.second->key;
  });
}

// The lower bound lands on the object's first entry, which the sort made the one with the smallest
// key. Needs listBodyOwners to have run for the current set of bodies.
BodyRecord* PhysicsWorld::Impl::bodyOwnedBy(const GameObject* o) const {
  auto it = std::lower_bound(bodyOwners.begin(), bodyOwners.end(), o,
                             [](const auto& entry, const GameObject* x) {
                               return std::less<const GameObject*>{}(entry.first, x);
                             });
  return it != bodyOwners.end() && it->first == o ? it->second : nullptr;
}

// Decides how the collider takes part, and drops its Bullet objects if they no longer match. It
// builds the shape but not the object; sync does that later from the want fields.
void PhysicsWorld::Impl::plan(ColliderRecord& c, BodyRecord* attached) {
  Collider& col = *c.collider;
  const ColliderShape desc = col.shape();
  const BodyKind kind = attached == nullptr ? BodyKind::Static : kindOf(*attached->rb);
  const void* owner = attached != nullptr ? static_cast<const void*>(attached->rb)
                                          : static_cast<const void*>(&col.gameObject());
  // Nothing it is built from has changed since the last step, and it stands as planned then.
  const bool asPlanned =
      c.role == c.wantRole && (c.role != VolumeRole::Child || c.body == attached);
  if (c.planned && asPlanned && attached == c.plannedBody && kind == c.wantKind &&
      owner == c.wantOwner && col.isTrigger == c.plannedTrigger && desc == c.desc) {
    // sync emptied this list, so an unchanged child must enter itself again or its body would be
    // rebuilt without it.
    if (c.wantRole == VolumeRole::Child) attached->wantChildren.push_back(&c);
    return;
  }
  const bool mesh = desc.kind == ColliderShape::Kind::Mesh;
  VolumeRole role = VolumeRole::Volume;
  // A mesh without triangles has nothing to collide with, so it gets neither shape nor object.
  if (mesh && (desc.indices == nullptr || desc.indices->empty())) {
    role = VolumeRole::None;
  } else if (col.isTrigger || attached == nullptr) {
    role = VolumeRole::Volume;
  } else if (!mesh) {
    role = VolumeRole::Child;
  } else if (kind == BodyKind::Kinematic) {
    role = VolumeRole::Volume;
  } else {
    role = VolumeRole::Ignored;
    if (!c.warnedIgnored) {
      spdlog::warn(
          "MeshCollider on '{}' takes no part in the simulation: a triangle surface cannot "
          "move with a dynamic body",
          col.gameObject().name());
      c.warnedIgnored = true;
    }
  }
  const bool needsShape = role == VolumeRole::Child || role == VolumeRole::Volume;
  // The second half covers a collider that had no use for a shape before, such as an ignored mesh
  // whose body has since become kinematic.
  const bool shapeChanged = !(desc == c.desc) || (needsShape && c.shape == nullptr);

  bool stale = shapeChanged || role != c.role;
  if (!stale && role == VolumeRole::Child) stale = attached != c.body;
  if (!stale && role == VolumeRole::Volume) {
    // These values went into the object's flags and tag when it was built, so a change in one
    // calls for a new object.
    stale = c.tag.kind != kind || c.tag.owner != owner || c.tag.trigger != col.isTrigger;
  }
  // Must come before the shape is replaced: the Bullet object or the body's compound still points
  // to the old one.
  if (stale) teardown(c);
  if (shapeChanged) {
    c.desc = desc;
    c.shape.reset();
    if (needsShape) {
      c.shape = std::make_unique<BulletShape>(desc);
      // combineSurfaces finds the material of a touching child through this pointer.
      c.shape->get()->setUserPointer(&c);
    }
  }
  c.wantRole = role;
  c.wantKind = kind;
  c.wantOwner = owner;
  c.planned = true;
  c.plannedBody = attached;
  c.plannedTrigger = col.isTrigger;
  // Nothing is left to build for these roles, so they take effect at once; the other two are set
  // when their object is built.
  if (role == VolumeRole::None || role == VolumeRole::Ignored) c.role = role;
  if (role == VolumeRole::Child) attached->wantChildren.push_back(&c);
}

// A child cannot leave alone: its whole body is taken down, and the next pass over the bodies in
// sync builds it again from the children still wanted.
void PhysicsWorld::Impl::teardown(ColliderRecord& c) {
  if (c.role == VolumeRole::Volume && c.object != nullptr) {
    dynamics.removeRigidBody(c.object.get());
    c.object.reset();
  } else if (c.role == VolumeRole::Child && c.body != nullptr) {
    teardownBody(*c.body);
  }
  c.role = VolumeRole::None;
  c.body = nullptr;
}

// The object goes before the compound it uses. The children keep their shapes, so a rebuild can
// use them again.
void PhysicsWorld::Impl::teardownBody(BodyRecord& b) {
  if (b.object != nullptr) {
    dynamics.removeRigidBody(b.object.get());
    b.object.reset();
  }
  b.compound.reset();
  for (ColliderRecord* c : b.children) {
    c->role = VolumeRole::None;
    c->body = nullptr;
  }
  b.children.clear();
}

// Expects the body to be torn down and wantChildren to be filled. Child poses are stored relative
// to the body's transform, while the Bullet object has its origin at the centre of mass.
void PhysicsWorld::Impl::buildBody(BodyRecord& b, BodyKind kind, float mass) {
  Rigidbody& rb = *b.rb;
  const Transform& t = rb.transform();
  const glm::vec3 p = t.position();
  const glm::quat q = t.rotation();
  const std::vector<ColliderRecord*>& kids = b.wantChildren;
  for (ColliderRecord* c : kids)
    colliderPoseInBody(*c, t, p, q, c->childPosition, c->childRotation);

  // Mass spread over the volumes by their size; the body turns about the centre of that mass.
  glm::vec3 com(0.0f);
  glm::vec3 inertia(mass / 6.0f);  // a unit cube's, for a body without volumes
  if (kind == BodyKind::Dynamic && !kids.empty()) {
    float total = 0.0f;
    for (const ColliderRecord* c : kids) total += c->shape->volume();
    std::vector<float> share;
    for (const ColliderRecord* c : kids) {
      // Volumes of 1 and 3 get shares of 0.25 and 0.75; at x = 0 and x = 4 they put the centre of
      // mass at x = 3. If the total is zero, equal shares avoid a division by zero.
      share.push_back(total > 0.0f ? c->shape->volume() / total
                                   : 1.0f / static_cast<float>(kids.size()));
    }
    for (size_t i = 0; i < kids.size(); ++i) com += share[i] * kids[i]->childPosition;
    inertia = glm::vec3(0.0f);
    for (size_t i = 0; i < kids.size(); ++i) {
      const float m = mass * share[i];
      const glm::mat3 r = glm::mat3_cast(kids[i]->childRotation);
      glm::mat3 own(0.0f);
      const glm::vec3 d = kids[i]->shape->localInertia(m);
      own[0][0] = d.x;
      own[1][1] = d.y;
      own[2][2] = d.z;
      const glm::mat3 turned = r * own * glm::transpose(r);
      const glm::vec3 arm = kids[i]->childPosition - com;
      // Parallel axis theorem: a part of mass 1 with arm (-3,0,0) adds (0,9,9) to its own turned
      // inertia. Only the diagonal is summed, as Bullet takes three values about the body's axes.
      inertia += glm::vec3(turned[0][0], turned[1][1], turned[2][2]) +
                 m * (glm::vec3(glm::dot(arm, arm)) - arm * arm);
    }
    inertia = glm::max(inertia, glm::vec3(kMinInertia));
  }

  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(kids.size()));
  for (size_t i = 0; i < kids.size(); ++i) {
    ColliderRecord& c = *kids[i];
    // The order of kids is kept because placePoses, partsOf and raycast use the child index to
    // find the collider's record.
    b.compound->addChildShape(toBt(c.childPosition - com, c.childRotation), c.shape->get());
    c.role = VolumeRole::Child;
    c.body = &b;
  }
  const bool dynamic = kind == BodyKind::Dynamic;
  btRigidBody::btRigidBodyConstructionInfo info(dynamic ? mass : 0.0f, nullptr, b.compound.get(),
                                                dynamic ? toBt(inertia) : btVector3(0, 0, 0));
  info.m_startWorldTransform = toBt(p + q * com, q);
  // Damping stays at zero because pushMotion applies drag itself.
  info.m_linearDamping = 0.0f;
  info.m_angularDamping = 0.0f;
  b.object = std::make_unique<btRigidBody>(info);
  int flags = b.object->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (!dynamic) {
    // Bullet marks an object of mass 0 as static, so that flag is swapped for the kinematic one.
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  b.object->setCollisionFlags(flags);
  // Set before the body is added, since Bullet would otherwise give it the world's gravity on
  // adding. pushMotion sets gravity per body according to useGravity.
  b.object->setFlags(b.object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.tag = ObjectTag{kind, false, &rb, &b, nullptr, dispatcher.step};
  b.object->setUserPointer(&b.tag);
  // Group and mask are spelled out because Bullet's short form puts static and kinematic objects
  // in a group whose mask excludes that same group.
  dynamics.addRigidBody(b.object.get(), btBroadphaseProxy::DefaultFilter,
                        btBroadphaseProxy::AllFilter);
  // Bodies never sleep: a resting ball inside a trigger keeps reporting that it stays.
  b.object->forceActivationState(DISABLE_DEACTIVATION);
  // Zero means that physicsStep does not sweep this body.
  b.sweepRadius = 0.0f;
  if (dynamic && rb.continuousCollision && !kids.empty()) {
    // The largest sphere inside the body's box, so that a sweep never hits early.
    btVector3 lo;
    btVector3 hi;
    b.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    // A box of 2 by 1 by 4 gives 0.5; clampSweep then ignores steps up to that length.
    b.sweepRadius = 0.5f * std::min({size.x(), size.y(), size.z()});
  }
  if (dynamic) {
    // The component holds the velocity between builds, so a rebuild does not stop a moving body.
    b.object->setLinearVelocity(toBt(rb.velocity_));
    b.object->setAngularVelocity(toBt(rb.angularVelocity_));
  } else {
    rb.velocity_ = glm::vec3(0.0f);
    rb.angularVelocity_ = glm::vec3(0.0f);
    rb.pendingForce_ = glm::vec3(0.0f);
  }
  b.children = kids;
  b.kind = kind;
  // The mass as set, not the usable one: otherwise a mass below the minimum would differ at each
  // sync and rebuild the body every time.
  b.builtMass = rb.mass;
  b.centerOfMass = com;
  // Marks the present transform as already applied, so placePoses does not take it for a move by
  // code.
  b.writtenRevision = t.revision();
}

// Relies on plan having set the shape, wantKind and wantOwner. Mass 0 keeps the simulation from
// moving the object; placePoses puts it where its transform is.
void PhysicsWorld::Impl::buildVolume(ColliderRecord& c) {
  const Transform& t = c.collider->transform();
  const glm::quat q = t.rotation();
  const glm::vec3 p = t.position() + q * c.desc.offset;
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape->get(), btVector3(0, 0, 0));
  info.m_startWorldTransform = toBt(p, q);
  c.object = std::make_unique<btRigidBody>(info);
  int flags = c.object->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // A volume carried by a body is moved every step like a kinematic body.
  if (c.wantKind != BodyKind::Static) {
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  // Contacts are still found for a trigger, but they push nothing.
  if (c.collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  c.tag = ObjectTag{c.wantKind, c.collider->isTrigger, c.wantOwner, nullptr, &c, dispatcher.step};
  c.object->setUserPointer(&c.tag);
  dynamics.addRigidBody(c.object.get(), btBroadphaseProxy::DefaultFilter,
                        btBroadphaseProxy::AllFilter);
  if (c.wantKind != BodyKind::Static) c.object->forceActivationState(DISABLE_DEACTIVATION);
  // For a static volume, placePoses compares against this pose and leaves the object alone while
  // it is unchanged.
  c.placedPosition = p;
  c.placedRotation = q;
  c.role = VolumeRole::Volume;
}

}  // namespace engine
