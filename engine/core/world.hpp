#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/core/overlay.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

namespace engine {

/// A subsystem with a device or a per-frame duty (input, physics, animation, drawing, sound).
/// The world calls its hooks at fixed points of the frame; see the frame order at World.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// At the start of the frame: read devices into input state.
  virtual void beginFrame() {}
  /// Inside every physics step, after the components' per-step callbacks: simulate one fixed step
  /// and deliver trigger and contact callbacks.
  virtual void physicsStep(float /*dt*/) {}
  /// After the per-frame callbacks, routines and delayed calls, before the after-frame callbacks
  /// (animation advances and poses bones here).
  virtual void afterUpdate(float /*dt*/) {}
  /// After the after-frame callbacks: draw the scene (skipped by headless back-ends).
  virtual void draw() {}
  /// Around World::draw: before any system draws, and after all have (in reverse order). A
  /// system that shows something for the picture only (a replay's poses) puts it in and takes
  /// it out here, so the next tick finds the world as the rules left it.
  virtual void beforeDraw() {}
  virtual void afterDraw() {}
  /// Number of input events that reached the overlay this frame (one extra overlay pass each).
  virtual int overlayInputEvents() const { return 0; }
  /// A component is about to be destroyed; drop any reference to it.
  virtual void componentDestroyed(Component& /*c*/) {}
  /// The scene's objects have been removed (before the next scene's objects are built).
  virtual void sceneUnloaded() {}
};

/// The runtime: owns every scene object, the clocks, the random source, the scheduler of
/// delayed calls and routines and the engine systems, and runs the game's ticks.
///
/// The rules run in ticks of a fixed length (kTickSeconds, 1/60 s): the same input on the same
/// tick gives the same game whatever the display does. Headless runs run one tick per loop turn;
/// a window runs as many ticks as the clock owes (TickClock) and then draws once (World::draw),
/// between the last two ticks' poses, so a display at 30, 60 or 144 frames a second shows the
/// same match. Frame counts, trace frame numbers and routines waiting "a frame" count ticks.
///
/// Tick order (World::tick; the one place it is written, the README and docs point here):
///  1. systems' beginFrame (input: what the devices delivered since the last tick); the
///     main-thread queue; pending onStart calls
///  2. physics steps for the accumulated scaled time: per-step callbacks, then the systems'
///     physicsStep (simulation, trigger and contact callbacks); at most kMaxStepsPerFrame
///  3. per-frame callbacks in scene order
///  4. routines waiting for the next frame or for seconds; delayed calls that fall due
///  5. systems' afterUpdate (animation poses bones)
///  6. after-frame callbacks
///  7. systems' draw, in World::frame only (a tick with its picture, as tests and runs that draw
///     every tick use); World::tick leaves it to the caller's World::draw
///  8. overlay passes: layout, paint, and one per overlay input event (they carry rules, such
///     as the carrier's stamina, so they run every tick, drawn or not)
///  9. routines waiting for the end of the frame
/// 10. destroyed objects swept; a requested scene load happens here
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  /// Callbacks posted from any thread; run at the start of each frame, after input.
  MainThreadQueue& mainThreadQueue() { return mainThreadQueue_; }

  /// Creates an object at the end of scene order (as a child of `parent` when given).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  /// Marks the object, its children and their components destroyed; onDisable/onDestroy run at
  /// once, the memory goes after the frame.
  void destroy(GameObject& object);
  void destroy(Component& component);
  /// Keeps the object (a root) and its children across scene loads.
  void dontDestroyOnLoad(GameObject& object);
  bool persistent(const GameObject& object) const;

  /// All live objects in scene order (creation order).
  std::vector<GameObject*> objects(bool includeInactive = true) const;
  /// Active objects only unless asked; in scene order.
  GameObject* find(std::string_view name, bool includeInactive = false) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (T* t : o->getComponents<T>()) out.push_back(t);
    }
    return out;
  }

  /// While a batch is open, added components wait; closing it runs onCreate and onEnable of
  /// every waiting component in scene order. Scene loading builds its objects inside a batch so
  /// that references between them are set before any callback runs.
  void beginBatch();
  void endBatch();

  /// Removes every object that does not survive scene loads (onDisable/onDestroy run).
  void clearScene();
  /// The same, but the roots in `keep` stay too: a scene loader builds the next scene before it
  /// clears the current one, so that a broken scene file leaves the current scene running.
  void clearScene(const std::vector<GameObject*>& keep);
  /// Runs `action` at the end of the current frame (step 10), or at once between frames.
  void atEndOfFrame(std::function<void()> action);

  /// Every component callback runs through here; `hook` names it ("onUpdate"). A callback that
  /// throws does not stop the game: the component's first fault is logged as an error naming its
  /// type, its object and the callback, and the component is disabled. While a scene load is
  /// under way the fault is also kept for the loader, which then fails the load.
  template <class F>
  void callHook(Component& c, const char* hook, F&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      hookFailed(c, hook, e.what());
    }
  }
  /// Between these, faults of component callbacks are kept; endSceneLoad gives the first (empty
  /// when there was none).
  void beginSceneLoad();
  std::string endSceneLoad();

  /// Ticks of the rules per second, and the length of one, unscaled seconds.
  static constexpr int kTicksPerSecond = 60;
  static constexpr float kTickSeconds = 1.0f / kTicksPerSecond;
  /// Runs one tick of the rules with the given unscaled time (seconds, capped at
  /// kMaxFrameTime), without drawing.
  void tick(float unscaledDt);
  /// Draws the world as it stands: the systems' draw (the 3D picture), between ticks.
  void draw();
  /// A tick that draws its picture at step 7, before the overlay passes.
  void frame(float unscaledDt);
  /// True while a tick runs (end-of-frame actions run after it has ended).
  bool inFrame() const { return inFrame_; }

  /// Engine systems, one per type; the world owns them.
  template <class T, class... Args>
  T& addSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    systems_.push_back(SystemSlot{std::type_index(typeid(T)), std::move(owned)});
    return ref;
  }
  template <class T>
  T* system() const {
    for (const auto& s : systems_) {
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
    }
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
    }
    return nullptr;
  }

  void setOverlayCanvas(OverlayCanvas* canvas) {
    canvas_ = canvas != nullptr ? canvas : &nullCanvas_;
  }
  OverlayCanvas& overlayCanvas() const { return *canvas_; }
  /// The canvas of a world that shows nothing; null while a real one is set.
  NullOverlayCanvas* nullOverlayCanvas() {
    return canvas_ == &nullCanvas_ ? &nullCanvas_ : nullptr;
  }

  /// Scheduling used by Component::invoke / startRoutine.
  void scheduleInvoke(Component& owner, const std::string& name, float seconds,
                      std::function<void()> call);
  void cancelInvoke(const Component& owner, const std::string* name);
  bool isInvoking(const Component& owner, const std::string& name) const;
  RoutineHandle startRoutine(Component& owner, Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopRoutines(const Component& owner);

  /// Whether the frames are shown. Headless runs are not, and skip work whose only effect is
  /// what a person would see (a head turning to the ball, a shadow lying flat); every rule of the
  /// game still runs.
  bool presenting() const { return presenting_; }
  void setPresenting(bool on) { presenting_ = on; }

  /// Asks the application to stop after the current frame (the desktop's "exit game").
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// Changes whenever an object is created, renamed, re-parented, activated, deactivated or
  /// destroyed, destroyed objects are removed, or a component is added, destroyed, enabled or
  /// disabled: what was found by walking objects and their components still holds while it stays
  /// the same.
  unsigned long structureRevision() const { return structureRevision_; }
  void structureChanged() { ++structureRevision_; }

  /// Marks a new scene start for timeSinceSceneLoad.
  void markSceneStart() { time_.sceneStart_ = time_.time_; }

 private:
  friend class GameObject;
  friend class Component;

  struct SystemSlot {
    std::type_index type;
    std::unique_ptr<EngineSystem> system;
  };
  struct DelayedCall {
    Component* owner;
    std::string name;
    double dueTime;
    std::function<void()> call;
    unsigned long serial;
  };
  struct RoutineSlot {
    Component* owner;
    Routine routine;
    unsigned long id;
    double resumeAt = 0.0;
    unsigned long resumeFrame = 0;  // the first frame (by frame count) that may resume it
  };

  void hookFailed(Component& c, const char* hook, const char* what);
  void componentAdded(Component& c);
  void deliverCreateEnable(Component& c);
  void activationChanged(GameObject& root, bool wasActive);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void destroyComponentNow(Component& c);
  void markDestroyed(GameObject& o);
  void runStarts();
  void runFixedSteps();
  void runRoutines(Routine::Wait phase);
  void runDelayedCalls();
  void noteSuspension(RoutineSlot& slot);
  void sweep();
  void releaseSweepHold();
  bool eligible(const Component& c) const;
  /// The per-frame hooks with a subscriber list each.
  enum HookList { kFixedUpdateList, kUpdateList, kLateUpdateList, kOverlayList, kHookLists };
  static bool sceneOrderBefore(const Component* a, const Component* b);
  static unsigned hookBit(HookList list);
  void mergeJoining();
  void pruneLists(bool destroyedOnly);
  void pruneUnstarted();
  template <class F>
  void forEachSubscriber(HookList list, F&& f);
  void runUpdates();
  void runTick(float unscaledDt, bool draws);

  Time time_;
  Random random_;
  MainThreadQueue mainThreadQueue_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<SystemSlot> systems_;
  std::vector<DelayedCall> delayed_;
  std::vector<RoutineSlot> routines_;
  std::vector<Component*> pendingBatch_;
  // Per hook, in scene order, the components that may do something in it: a component leaves a
  // list once its class turns out to leave that hook empty, or when it is destroyed.
  std::vector<Component*> hookLists_[kHookLists];
  // In scene order: the components whose onStart has not run yet.
  std::vector<Component*> unstarted_;
  // Components added since the lists were last brought up to date (at the start of a frame).
  std::vector<Component*> joining_;
  bool pruneHooks_ = false;
  std::vector<std::function<void()>> endOfFrame_;
  NullOverlayCanvas nullCanvas_;
  OverlayCanvas* canvas_ = &nullCanvas_;
  int batchDepth_ = 0;
  bool inFrame_ = false;
  unsigned long nextObjectId_ = 1;
  unsigned long nextSerial_ = 1;
  unsigned long frameStartSerial_ = 1;
  unsigned long nextRoutineId_ = 1;
  bool needsSweep_ = false;
  bool quitRequested_ = false;
  bool presenting_ = true;
  int sweepHold_ = 0;
  int sceneLoads_ = 0;
  std::string loadFault_;
  unsigned long structureRevision_ = 0;
};

}  // namespace engine
