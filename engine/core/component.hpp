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

  // The hooks called every frame or step are empty here and note that they are: the world then
  // stops calling them on this component (see World::frame), so that a frame costs only what
  // the components that do something in it cost.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate() { noHook(kHookUpdate); }
  virtual void onLateUpdate() { noHook(kHookLateUpdate); }
  virtual void onFixedUpdate() { noHook(kHookFixedUpdate); }
  virtual void onTriggerEnter(Collider& /*other*/) { noHook(kHookTriggerEnter); }
  virtual void onTriggerStay(Collider& /*other*/) { noHook(kHookTriggerStay); }
  virtual void onTriggerExit(Collider& /*other*/) { noHook(kHookTriggerExit); }
  /// Once per physics step for each solid volume touching one of this object's solid volumes.
  virtual void onContactStay(const Contact& /*contact*/) { noHook(kHookContactStay); }
  /// Immediate-mode overlay drawing; called for every overlay pass of the frame.
  virtual void onOverlay(OverlayPass& /*pass*/) { noHook(kHookOverlay); }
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

  // Hooks this component's class leaves empty, found out on their first call.
  enum : unsigned {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookOverlay = 1u << 3,
    kHookTriggerEnter = 1u << 4,
    kHookTriggerStay = 1u << 5,
    kHookTriggerExit = 1u << 6,
    kHookContactStay = 1u << 7,
  };
  void noHook(unsigned hook) { emptyHooks_ |= hook; }
  bool hasHook(unsigned hook) const { return (emptyHooks_ & hook) == 0; }
  unsigned emptyHooks_ = 0;
};

}  // namespace engine
