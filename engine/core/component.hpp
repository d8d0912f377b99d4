#pragma once

#include <functional>
#include <string>

#include "engine/core/routine.hpp"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Contact;
class OverlayPass;

/// Base of every behaviour attached to a scene object.
///
/// The world calls the hooks below in the frame order written in the README. A component gets
/// callbacks only while it is enabled and its object is active in the hierarchy. `onCreate` runs
/// once when the component's scene is loaded (or at once for components added at run time);
/// `onStart` runs just before the component's first `onUpdate`.
class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  /// Enabled and on an object that is active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  /// Runs `call` once after `seconds` of scaled time, under `name` (see cancelInvoke).
  void invoke(const std::string& name, float seconds, std::function<void()> call);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();
  bool isInvoking(const std::string& name) const;
  /// Starts a frame routine owned by this component; it stops when the component is destroyed
  /// or its object deactivated.
  RoutineHandle startRoutine(Routine routine);
  void stopAllRoutines();

  /// The registered type name (as written in scene files); empty for unregistered types.
  const std::string& typeName() const { return typeName_; }

 protected:
  Component() = default;

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onLateUpdate() {}
  virtual void onFixedUpdate() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  /// Once per physics step for each solid volume touching one of this object's solid volumes.
  virtual void onContactStay(const Contact& /*contact*/) {}
  /// Immediate-mode overlay drawing; called for every overlay pass of the frame.
  virtual void onOverlay(OverlayPass& /*pass*/) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  friend class PhysicsWorld;
  friend class ComponentType;

  GameObject* owner_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool liveEnabled_ = false;  // onEnable delivered and not yet matched by onDisable
  bool destroyed_ = false;
  bool faulted_ = false;      // a callback threw; logged once
  unsigned long serial_ = 0;  // order of addition; decides the first frame it takes part in
};

}  // namespace engine
