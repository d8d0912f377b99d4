#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space { Self, World };

/// Position, rotation and scale of one scene object relative to its parent.
///
/// Conventions: y is up, a body's local x points to its right and local z forward. Euler angles
/// are degrees composed as R = Ry(yaw) * Rx(pitch) * Rz(roll); read back they lie in [0, 360).
/// A positive turn about the vertical axis turns a body to its right, so after a +90 degree yaw
/// the forward axis is +x.
///
/// Written by game code and by the physics wrapper (dynamic bodies). World values are computed
/// through the parent chain and kept until this transform or one above it changes, so a read
/// always sees the latest write and gives the same numbers as computing it afresh.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  glm::vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(glm::vec3 p);
  glm::quat localRotation() const { return localRotation_; }
  void setLocalRotation(glm::quat q);
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(glm::vec3 s);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(glm::vec3 degrees);

  glm::vec3 position() const;
  void setPosition(glm::vec3 p);
  glm::quat rotation() const;
  void setRotation(glm::quat q);
  glm::vec3 eulerAngles() const;
  void setEulerAngles(glm::vec3 degrees);
  /// The product of the scales up the chain; exact only without skew.
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  /// Turns the body so that its forward axis is `direction` (world up kept as up where possible).
  void setForward(glm::vec3 direction);

  /// Turns the body so that forward points at `point`; a point at the body's own position leaves
  /// the rotation unchanged.
  void lookAt(glm::vec3 point, glm::vec3 worldUp = glm::vec3(0, 1, 0));
  void lookAt(const Transform& target, glm::vec3 worldUp = glm::vec3(0, 1, 0));
  void rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
  /// Rotates by Euler angles (degrees), applied as roll, then pitch, then yaw.
  void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
  void rotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
  void translate(glm::vec3 delta, Space space = Space::World);

  glm::vec3 transformPoint(glm::vec3 p) const;
  glm::vec3 inverseTransformPoint(glm::vec3 p) const;
  /// Directions are rotated only; vectors are rotated and scaled.
  glm::vec3 transformDirection(glm::vec3 d) const;
  glm::vec3 inverseTransformDirection(glm::vec3 d) const;
  glm::vec3 transformVector(glm::vec3 v) const;
  glm::vec3 inverseTransformVector(glm::vec3 v) const;

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;

  Transform* parent() const { return parent_; }
  /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
  void setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  /// Finds a descendant by a slash-separated path of names ("Armature/Hips/Head").
  Transform* find(std::string_view path) const;
  /// Finds a descendant with this name anywhere below, depth first.
  Transform* findDeep(std::string_view name) const;
  bool isChildOf(const Transform& other) const;

  /// Increments on every change of this transform's local values; lets caches notice moves.
  unsigned revision() const { return revision_; }

  /// Moves the transform for a picture only: the local values change and the world values
  /// below it are worked out afresh, but the revision stays, so nothing that watches for moves
  /// (the physics wrapper) takes it for a move of the game's. Whoever calls it puts the old
  /// values back before the next tick of the rules (see TickPoses).
  void setLocalPoseForDrawing(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    localPosition_ = position;
    localRotation_ = rotation;
    localScale_ = scale;
    invalidate();
  }

 private:
  void touched() {
    ++revision_;
    invalidate();
  }
  /// Forgets the kept world values here and below.
  void invalidate() {
    if (valid_ == 0) return;
    valid_ = 0;
    for (Transform* child : children_) child->invalidate();
  }
  const glm::mat4& worldMatrix() const;
  const glm::mat4& inverseWorldMatrix() const;

  // Which kept world values are current; when one is missing here it is missing below too.
  enum : unsigned char { kMatrix = 1, kInverse = 2, kRotation = 4, kScale = 8 };

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  unsigned revision_ = 0;
  mutable unsigned char valid_ = 0;
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  mutable glm::mat4 worldMatrix_{1.0f};
  mutable glm::mat4 inverseWorldMatrix_{1.0f};
};

/// Euler helpers used by transforms, scene files and tests.
glm::quat quatFromEuler(glm::vec3 degrees);
glm::vec3 eulerFromQuat(glm::quat q);
/// The rotation whose forward axis is `forward` and whose up axis is as near `up` as possible.
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));

}  // namespace engine
