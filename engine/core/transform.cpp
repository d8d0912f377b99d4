/*
 * Computes scene-object poses: each transform stores its local position, rotation and scale, and
 * world values are worked out on demand through the parents. Setters for world values convert into
 * the parent's space and end in the three local setters, which raise the revision and drop cached
 * world values here and below. Caches are filled through the parent's own accessors, so nothing is
 * cached beneath a parent that has no cached value at all; the downward invalidation relies on
 * this when it stops at a transform with nothing cached. The free helpers convert between Euler
 * angles, quaternions and look directions.
 */
#include "engine/core/transform.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {

// fmod keeps the sign of its input, so -90 stays -90 and then becomes 270. Values within 1e-4 of
// either end snap to 0: -0.00001 plus 360 rounds to 360 in float, which would fall outside [0,
// 360).
float wrapDegrees(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  if (std::fabs(r) < 1e-4f) r = 0.0f;
  return r;
}

}  // namespace

glm::quat quatFromEuler(glm::vec3 d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

// Equal turns come back in one form, not as they were entered: asin limits pitch to 90 degrees
// either way, so (100, 0, 0) reads back as (80, 180, 180). A pitch of -30 reads as 330 after
// wrapping.
glm::vec3 eulerFromQuat(glm::quat q) {
  // R = Ry * Rx * Rz; its third row/column give pitch and yaw, the second roll.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[c][r] in glm (column major).
  const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
  // asin returns NaN outside [-1, 1], and rounding can push the matrix entry slightly past 1;
  // hence the clamp.
  float pitch = std::asin(sinPitch);
  float yaw = 0.0f;
  float roll = 0.0f;
  // The limit lies about a quarter of a degree from vertical. Closer than that cos(pitch) is
  // nearly 0, and both atan2 calls would be working on rounding noise.
  if (std::fabs(sinPitch) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
    // At pitch 90 only yaw minus roll can be recovered: yaw 30 with roll 10 reads back as yaw 20,
    // roll 0.
    roll = 0.0f;
  }
  return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
          wrapDegrees(glm::degrees(roll))};
}

glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
  // A zero direction has no heading and could not be normalized, so it gives the identity.
  if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Forward parallel to up: pick any right axis perpendicular to it.
    r = glm::cross(glm::vec3(0, 0, 1), f);
    // The z axis fails as a helper when forward itself lies along z; x is then perpendicular to
    // it.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  glm::mat3 m;
  // The columns are where local x, y and z end up. They must be orthonormal and right-handed for
  // quat_cast to give a rotation, which is why up is recomputed from forward and right.
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

void Transform::setLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  touched();
}

void Transform::setLocalRotation(glm::quat q) {
  // Normalizing on every write keeps rounding from building up over repeated rotate() calls.
  localRotation_ = glm::normalize(q);
  touched();
}

void Transform::setLocalScale(glm::vec3 s) {
  localScale_ = s;
  touched();
}

glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }

void Transform::setLocalEulerAngles(glm::vec3 degrees) { setLocalRotation(quatFromEuler(degrees)); }

glm::mat4 Transform::localMatrix() const {
  // The product is translate * rotate * scale, so a point is scaled first: with scale 2 and
  // position (5, 0, 0), local (1, 0, 0) lands at (7, 0, 0) when unrotated.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  m = glm::scale(m, localScale_);
  return m;
}

const glm::mat4& Transform::worldMatrix() const {
  if ((valid_ & kMatrix) == 0) {
    // Asking the parent for its matrix also caches it there, which keeps the rule that
    // invalidate() depends on.
    worldMatrix_ = parent_ == nullptr ? localMatrix() : parent_->worldMatrix() * localMatrix();
    valid_ |= kMatrix;
  }
  return worldMatrix_;
}

const glm::mat4& Transform::inverseWorldMatrix() const {
  if ((valid_ & kInverse) == 0) {
    // Going through worldMatrix() means a cached inverse comes with a cached matrix, here and in
    // the parents.
    inverseWorldMatrix_ = glm::inverse(worldMatrix());
    valid_ |= kInverse;
  }
  return inverseWorldMatrix_;
}

glm::mat4 Transform::localToWorldMatrix() const { return worldMatrix(); }

glm::mat4 Transform::worldToLocalMatrix() const { return inverseWorldMatrix(); }

glm::vec3 Transform::position() const {
  if (parent_ == nullptr) return localPosition_;
  return parent_->transformPoint(localPosition_);
}

void Transform::setPosition(glm::vec3 p) {
  if (parent_ == nullptr) {
    setLocalPosition(p);
  } else {
    setLocalPosition(parent_->inverseTransformPoint(p));
  }
}

// A value kept below needs the one above kept too (so that a change above reaches it): roots
// keep theirs as well.
glm::quat Transform::rotation() const {
  if ((valid_ & kRotation) == 0) {
    worldRotation_ = parent_ == nullptr ? localRotation_ : parent_->rotation() * localRotation_;
    valid_ |= kRotation;
  }
  return worldRotation_;
}

void Transform::setRotation(glm::quat q) {
  if (parent_ == nullptr) {
    setLocalRotation(q);
  } else {
    // World rotation is parent * local, so the parent's part is undone on the left.
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
  }
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }

void Transform::setEulerAngles(glm::vec3 degrees) { setRotation(quatFromEuler(degrees)); }

glm::vec3 Transform::lossyScale() const {
  if ((valid_ & kScale) == 0) {
    worldScale_ = parent_ == nullptr ? localScale_ : parent_->lossyScale() * localScale_;
    valid_ |= kScale;
  }
  return worldScale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::setForward(glm::vec3 direction) {
  if (glm::dot(direction, direction) < 1e-12f) return;
  setRotation(lookRotation(direction, glm::vec3(0, 1, 0)));
}

void Transform::lookAt(glm::vec3 point, glm::vec3 worldUp) {
  const glm::vec3 d = point - position();
  if (glm::dot(d, d) < 1e-12f) return;
  setRotation(lookRotation(d, worldUp));
}

void Transform::lookAt(const Transform& target, glm::vec3 worldUp) {
  lookAt(target.position(), worldUp);
}

void Transform::rotate(glm::vec3 axis, float degrees, Space space) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    // Multiplying on the right turns about the body's own axes; the other branch multiplies on the
    // left, which turns about the world's.
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
  const glm::quat q = quatFromEuler(eulerDegrees);
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

// Both place and heading turn: a body at (0, 0, 1) facing +z, turned 90 degrees about y around the
// origin, ends at (1, 0, 0) facing +x.
void Transform::rotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  const glm::vec3 p = position();
  setPosition(point + q * (p - point));
  setRotation(q * rotation());
}

void Transform::translate(glm::vec3 delta, Space space) {
  if (space == Space::Self) {
    // The delta is rotated but not scaled, so its length stays in world units whatever the body's
    // scale.
    setPosition(position() + transformDirection(delta));
  } else {
    setPosition(position() + delta);
  }
}

glm::vec3 Transform::transformPoint(glm::vec3 p) const {
  return glm::vec3(worldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 p) const {
  return glm::vec3(inverseWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::transformDirection(glm::vec3 d) const { return rotation() * d; }

glm::vec3 Transform::inverseTransformDirection(glm::vec3 d) const {
  return glm::inverse(rotation()) * d;
}

glm::vec3 Transform::transformVector(glm::vec3 v) const {
  // With w = 0 the matrix's translation drops out.
  return glm::vec3(worldMatrix() * glm::vec4(v, 0.0f));
}

glm::vec3 Transform::inverseTransformVector(glm::vec3 v) const {
  return glm::vec3(inverseWorldMatrix() * glm::vec4(v, 0.0f));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Hanging a transform under itself or its own descendant would close a loop and make every walk
  // up the parents endless; such a request is ignored.
  if (parent != nullptr && (parent == this || parent->isChildOf(*this))) return;
  // The world pose has to be read before the parent changes.
  const glm::vec3 p = position();
  const glm::quat r = rotation();
  const glm::vec3 s = lossyScale();
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  // Cached values still belong to the old parent, so they go before the calls below can lead to a
  // read.
  invalidate();
  owner_->refreshActive();
  owner_->world().structureChanged();
  if (worldPositionStays) {
    setPosition(p);
    setRotation(r);
    const glm::vec3 ps = parent_ != nullptr ? parent_->lossyScale() : glm::vec3(1.0f);
    // World scale 2 under a parent of scale 4 gives local 0.5. Where the parent's scale is 0 no
    // quotient exists, and the world value is stored as it is.
    setLocalScale(glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                            ps.z != 0 ? s.z / ps.z : s.z));
  }
  // Without `worldPositionStays` no setter has run, so this is what raises the revision.
  touched();
}

// An empty path returns this transform. At each level the first child with the name is taken
// without backtracking: if two children are called "Arm" and only the second has a "Hand",
// "Arm/Hand" gives null.
Transform* Transform::find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// A child's whole subtree is searched before its next sibling, so a deep match under the first
// child wins over a direct second child.
Transform* Transform::findDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->gameObject().name() == name) return c;
    if (Transform* t = c->findDeep(name)) return t;
  }
  return nullptr;
}

// A transform is not its own child, which is why setParent() tests for that separately.
bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* p = parent_; p != nullptr; p = p->parent_) {
    if (p == &other) return true;
  }
  return false;
}

}  // namespace engine
