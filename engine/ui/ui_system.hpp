#pragma once

#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/pointer_sample.hpp"

namespace engine {

/// Routes pointers to widgets.
///
/// A pointer hits the topmost widget under it: among the active objects with a RectLayout on an
/// active, enabled Canvas, the one on the canvas with the highest sortOrder, then the last in
/// scene order, that contains the point and has a live raycast target (an Image or Text with
/// raycastTarget set, a Button, a Toggle or PointerEvents). A hit object without a handler of
/// its own passes the events to the nearest ancestor that has one (a Button, Toggle or
/// PointerEvents); a hit without any handler still hides what lies below.
///
/// Per pointer: moving onto a handler sends enter, leaving it sends exit; a press sends down to
/// the handler under the pointer and remembers it; the release sends up to that remembered
/// handler wherever the pointer is, and a click (button click, toggle flip) only when the
/// release is over the same handler. A pointer that goes away (a lifted finger) leaves what it
/// was over. Events reach only components that are active and enabled at that moment.
///
/// At the start of every frame it takes the input system's touches (the mouse is touch 0), so
/// pointer events are sent in frame step 1, after the input system has read the devices;
/// install() puts the input system in first for that reason. Tests may also call the pointer
/// functions directly.
class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(World& world) : world_(&world) {}

  /// Adds the system to the world (after the input system, which it adds when missing), or
  /// returns the one already there.
  static UiSystem& install(World& world);
  static UiSystem* of(const World& world);

  /// Positions are screen pixels, y down from the top-left corner.
  void pointerDown(int pointerId, glm::vec2 screenPos);
  void pointerMove(int pointerId, glm::vec2 screenPos);
  /// Ends a press: up to the pressed handler, then a click when released over it. The pointer
  /// stays where it is (a mouse); see pointerGone for a finger.
  void pointerUp(int pointerId, glm::vec2 screenPos);
  /// Ends a press without a click (the device cancelled it), then the pointer goes away.
  void pointerCancel(int pointerId);
  /// The pointer no longer exists: exit from what it was over; a press still open is cancelled.
  void pointerGone(int pointerId);
  /// One frame of touches: Began presses, Moved and Stationary move (so that a widget that
  /// moved under a resting finger is noticed), Ended releases and lifts, Cancelled cancels.
  void processPointers(const std::vector<PointerSample>& pointers);

  /// The topmost object hit at a screen point, or null when no widget is there.
  GameObject* raycast(glm::vec2 screenPos) const;
  /// Objects with a RectLayout on an active, enabled canvas, back to front: the order in which
  /// they are drawn, the reverse of the order in which they are hit.
  std::vector<GameObject*> drawList() const;
  /// Whether the pointer is down, and over which handlers it is (innermost first).
  bool pointerPressed(int pointerId) const;
  std::vector<GameObject*> hoveredBy(int pointerId) const;

  /// Sends this frame's touches of the input system through processPointers.
  void beginFrame() override;
  void componentDestroyed(Component& c) override;
  void sceneUnloaded() override;

 private:
  struct Pointer {
    glm::vec2 position{0.0f};
    /// handler objects under the pointer, innermost first
    std::vector<GameObject*> hovered;
    GameObject* pressed = nullptr;
    bool down = false;
    // Gone pointers are erased once no event is being sent, so that callbacks that end a
    // pointer do not pull its state from under the code that is sending to it.
    bool removed = false;
  };
  class Dispatch;

  std::vector<GameObject*> handlerChain(GameObject* hit) const;
  void moveTo(Pointer& p, glm::vec2 screenPos);
  void release(Pointer& p, bool allowClick);
  bool gone(const void* thing) const;
  Pointer* findPointer(int pointerId);
  const Pointer* findPointer(int pointerId) const;

  void sendEnter(GameObject& o);
  void sendExit(GameObject& o);
  void sendDown(GameObject& o);
  void sendUp(GameObject& o);
  void sendClick(GameObject& o);

  World* world_;
  std::map<int, Pointer> pointers_;
  // Objects and components destroyed while events are being sent: their memory may already be
  // gone, so they are skipped without being touched.
  std::vector<const void*> gone_;
  int dispatchDepth_ = 0;
};

}  // namespace engine
