/*
 * Turns the frame's touches into hover, press and click events on widgets. `beginFrame` copies the
 * touches into samples, `processPointers` maps their phases to pointer calls, and those use
 * `raycast` and `handlerChain` to find the receivers. `pointers_` keeps a pointer's hover chain
 * and pressed object between frames. Listeners may destroy objects or end pointers while events
 * are being sent, so a `Dispatch` guard delays erasing, and `gone_` lists addresses that must be
 * checked before they are dereferenced.
 */
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace engine {

namespace {

// The component kinds that can receive events. A new kind has to be added here, in
// `hasHandlerComponent` and in `sendClick`, or it is missed by hit-testing, tracking or clicks.
bool isHandler(const Component& c) {
  return dynamic_cast<const Button*>(&c) != nullptr || dynamic_cast<const Toggle*>(&c) != nullptr ||
         dynamic_cast<const PointerEvents*>(&c) != nullptr;
}

bool hasLiveHandler(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (isHandler(*c) && c->isActiveAndEnabled()) return true;
  }
  return false;
}

// Unlike `hasLiveHandler`, this does not ask whether the handler is active and enabled, because it
// decides whether the object stays tracked at all.
bool hasHandlerComponent(const GameObject& o) {
  return o.getComponent<Button>() != nullptr || o.getComponent<Toggle>() != nullptr ||
         o.getComponent<PointerEvents>() != nullptr;
}

bool isRaycastTarget(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (isHandler(*c)) return true;
    if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) {
      return true;
    }
    if (const auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget) {
      return true;
    }
  }
  return false;
}

bool contains(const std::vector<GameObject*>& list, const GameObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

/// Marks the time during which events are being sent; the outermost one tidies up after.
class UiSystem::Dispatch {
 public:
  explicit Dispatch(UiSystem& ui) : ui_(&ui) { ++ui_->dispatchDepth_; }
  ~Dispatch() {
    // `processPointers` calling `pointerDown` reaches depth 2; the inner guard leaves 1 and
    // returns here, so nothing is erased while the outer loop still runs.
    if (--ui_->dispatchDepth_ > 0) return;
    ui_->gone_.clear();
    std::erase_if(ui_->pointers_, [](const auto& entry) { return entry.second.removed; });
  }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

 private:
  UiSystem* ui_;
};

UiSystem& UiSystem::install(World& world) {
  if (UiSystem* existing = world.system<UiSystem>()) return *existing;
  Input::install(world);
  return world.addSystem<UiSystem>(world);
}

void UiSystem::beginFrame() {
  const Input* input = world_->system<Input>();
  if (input == nullptr || input->touches().empty()) return;
  std::vector<PointerSample> samples;
  samples.reserve(input->touches().size());
  for (const Touch& t : input->touches()) {
    // Both enums number the phases as touch screens report them.
    samples.push_back(
        PointerSample{t.id, t.position, static_cast<PointerPhase>(static_cast<int>(t.phase))});
  }
  processPointers(samples);
}

UiSystem* UiSystem::of(const World& world) { return world.system<UiSystem>(); }

UiSystem::Pointer* UiSystem::findPointer(int pointerId) {
  auto it = pointers_.find(pointerId);
  // A removed entry counts as absent, although it stays in the map until the outermost `Dispatch`
  // ends.
  return it == pointers_.end() || it->second.removed ? nullptr : &it->second;
}

const UiSystem::Pointer* UiSystem::findPointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() || it->second.removed ? nullptr : &it->second;
}

std::vector<GameObject*> UiSystem::drawList() const {
  struct Entry {
    GameObject* object;
    int sortOrder;
  };
  std::vector<Entry> entries;
  for (GameObject* o : world_->objects(false)) {
    if (o->getComponent<RectLayout>() == nullptr) continue;
    // The nearest canvas decides: a disabled inner canvas hides its widgets.
    const Canvas* canvas = o->getComponentInParent<Canvas>();
    if (canvas == nullptr || !canvas->isActiveAndEnabled()) continue;
    entries.push_back({o, canvas->sortOrder});
  }
  // Stable, so equal sort orders keep the order of `objects`: A(1), B(0), C(1) becomes B, A, C,
  // and `raycast` tries C first.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.sortOrder < b.sortOrder; });
  std::vector<GameObject*> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.object);
  return out;
}

GameObject* UiSystem::raycast(glm::vec2 screenPos) const {
  const std::vector<GameObject*> list = drawList();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    GameObject* o = *it;
    if (!isRaycastTarget(*o)) continue;
    // `drawList` admits only objects with a RectLayout, so the result needs no null check.
    if (o->getComponent<RectLayout>()->containsScreenPoint(screenPos)) return o;
  }
  return nullptr;
}

std::vector<GameObject*> UiSystem::handlerChain(GameObject* hit) const {
  std::vector<GameObject*> chain;
  // The walk starts at the hit object itself; a null hit, or one with no live handler up to the
  // root, gives an empty chain.
  for (GameObject* o = hit; o != nullptr; o = o->parent()) {
    if (hasLiveHandler(*o)) chain.push_back(o);
  }
  return chain;
}

bool UiSystem::pointerPressed(int pointerId) const {
  const Pointer* p = findPointer(pointerId);
  return p != nullptr && p->down;
}

std::vector<GameObject*> UiSystem::hoveredBy(int pointerId) const {
  const Pointer* p = findPointer(pointerId);
  return p != nullptr ? p->hovered : std::vector<GameObject*>{};
}

bool UiSystem::gone(const void* thing) const {
  return std::find(gone_.begin(), gone_.end(), thing) != gone_.end();
}

void UiSystem::moveTo(Pointer& p, glm::vec2 screenPos) {
  p.position = screenPos;
  // Local copies, because a listener may change `p.hovered` while the loops below run.
  const std::vector<GameObject*> before = p.hovered;
  const std::vector<GameObject*> after = handlerChain(raycast(screenPos));
  // Stored before any event goes out, so a listener that calls `hoveredBy` sees the new chain.
  p.hovered = after;
  // Only the differences are sent: going from [A, P] to [B, P] sends exit to A and enter to B,
  // while the shared ancestor P hears nothing.
  for (GameObject* o : before) {
    if (!contains(after, o) && !gone(o)) sendExit(*o);
  }
  for (GameObject* o : after) {
    if (!contains(before, o) && !gone(o)) sendEnter(*o);
  }
}

void UiSystem::release(Pointer& p, bool allowClick) {
  GameObject* pressed = p.pressed;
  // The press is closed before events are sent, so a listener that ends this pointer does not
  // release it a second time.
  p.down = false;
  p.pressed = nullptr;
  if (pressed == nullptr || gone(pressed)) return;
  // A press that slid off its widget ended with the exit: releasing it elsewhere is a cancel,
  // so the shoot control requests no shot.
  if (!contains(p.hovered, pressed)) return;
  sendUp(*pressed);
  // Checked again, since the listeners of the up event may have destroyed the widget.
  if (!allowClick || gone(pressed)) return;
  // Only the innermost handler can be clicked: if P was pressed and the chain is now [B, P], P
  // gets the up event but no click.
  if (!p.hovered.empty() && p.hovered.front() == pressed) sendClick(*pressed);
}

void UiSystem::pointerDown(int pointerId, glm::vec2 screenPos) {
  Dispatch dispatch(*this);
  // A std::map keeps references valid while other entries are inserted, so `p` survives listeners
  // that start other pointers.
  Pointer& p = pointers_[pointerId];
  // An id that was removed earlier in the same dispatch starts again from a blank state.
  if (p.removed) p = Pointer{};
  // A second press without a release in between: the first one is abandoned.
  if (p.down) release(p, false);
  moveTo(p, screenPos);
  p.down = true;
  // The innermost handler takes the press. With an empty chain this is null, and the later release
  // sends nothing.
  p.pressed = p.hovered.empty() ? nullptr : p.hovered.front();
  if (p.pressed != nullptr) sendDown(*p.pressed);
}

void UiSystem::pointerMove(int pointerId, glm::vec2 screenPos) {
  Dispatch dispatch(*this);
  Pointer& p = pointers_[pointerId];
  if (p.removed) p = Pointer{};
  moveTo(p, screenPos);
}

void UiSystem::pointerUp(int pointerId, glm::vec2 screenPos) {
  Dispatch dispatch(*this);
  Pointer& p = pointers_[pointerId];
  if (p.removed) p = Pointer{};
  // Moves first, so that the release is judged by what lies under the final position, not the last
  // one reported.
  moveTo(p, screenPos);
  if (p.down) release(p, true);
}

void UiSystem::pointerCancel(int pointerId) {
  Dispatch dispatch(*this);
  Pointer* p = findPointer(pointerId);
  if (p == nullptr) return;
  if (p->down) release(*p, false);
  pointerGone(pointerId);
}

void UiSystem::pointerGone(int pointerId) {
  Dispatch dispatch(*this);
  Pointer* p = findPointer(pointerId);
  if (p == nullptr) return;
  if (p->down) release(*p, false);
  // Marked before the exits are sent, so a listener that ends the same pointer again finds none
  // and no exit is repeated.
  p->removed = true;
  const std::vector<GameObject*> before = std::exchange(p->hovered, {});
  for (GameObject* o : before) {
    if (!gone(o)) sendExit(*o);
  }
}

void UiSystem::processPointers(const std::vector<PointerSample>& pointers) {
  Dispatch dispatch(*this);
  for (const PointerSample& s : pointers) {
    switch (s.phase) {
      case PointerPhase::Began:
        pointerDown(s.pointerId, s.position);
        break;
      case PointerPhase::Moved:
      case PointerPhase::Stationary:
        pointerMove(s.pointerId, s.position);
        break;
      case PointerPhase::Ended:
        pointerUp(s.pointerId, s.position);
        // `pointerUp` leaves the pointer hovering; this second step sends the exits and drops it.
        pointerGone(s.pointerId);
        break;
      case PointerPhase::Cancelled:
        pointerCancel(s.pointerId);
        break;
    }
  }
}

void UiSystem::componentDestroyed(Component& c) {
  // Hover chains and presses refer only to objects with handlers, so other components need no
  // tracking.
  if (!isHandler(c)) return;
  if (dispatchDepth_ > 0) gone_.push_back(&c);
  GameObject& o = c.gameObject();
  if (hasHandlerComponent(o)) return;
  // The erasing below cannot reach the local lists that `moveTo` or `pointerGone` may be walking;
  // they skip the object through this entry.
  if (dispatchDepth_ > 0) gone_.push_back(&o);
  for (auto& [id, p] : pointers_) {
    std::erase(p.hovered, &o);
    if (p.pressed == &o) p.pressed = nullptr;
  }
}

void UiSystem::sceneUnloaded() {
  if (dispatchDepth_ == 0) {
    pointers_.clear();
    return;
  }
  // Entries are blanked rather than erased here, since callers further up the stack still hold
  // references to them.
  for (auto& [id, p] : pointers_) {
    p = Pointer{};
    p.removed = true;
  }
}

namespace {

/// Runs `f` on each component of type T of `o` that is live when its turn comes; components
/// destroyed by an earlier call are skipped without being touched.
template <class T, class Gone, class F>
void forEachLive(const GameObject& o, Gone&& gone, F&& f) {
  std::vector<T*> targets = o.getComponents<T>();
  for (T* t : targets) {
    // `gone` only compares addresses, so it has to come before the call that reads `t`.
    if (gone(t) || !t->isActiveAndEnabled()) continue;
    t->world().callHook(*t, "a pointer event", [&] { f(*t); });
  }
}

}  // namespace

void UiSystem::sendEnter(GameObject& o) {
  forEachLive<PointerEvents>(
      o, [this](const void* t) { return gone(t); }, [](PointerEvents& e) { e.onPointerEnter(); });
}

void UiSystem::sendExit(GameObject& o) {
  forEachLive<PointerEvents>(
      o, [this](const void* t) { return gone(t); }, [](PointerEvents& e) { e.onPointerExit(); });
}

void UiSystem::sendDown(GameObject& o) {
  forEachLive<PointerEvents>(
      o, [this](const void* t) { return gone(t); }, [](PointerEvents& e) { e.onPointerDown(); });
}

void UiSystem::sendUp(GameObject& o) {
  forEachLive<PointerEvents>(
      o, [this](const void* t) { return gone(t); }, [](PointerEvents& e) { e.onPointerUp(); });
}

void UiSystem::sendClick(GameObject& o) {
  // Only handlers are collected: they are the components whose destruction is tracked.
  std::vector<Component*> targets;
  for (const auto& c : o.components()) {
    if (isHandler(*c)) targets.push_back(c.get());
  }
  // Walks a copy, since a click may add or destroy components of `o` and disturb a walk over its
  // own list.
  for (Component* c : targets) {
    if (gone(c) || !c->isActiveAndEnabled()) continue;
    c->world().callHook(*c, "a click", [&] {
      if (auto* button = dynamic_cast<Button*>(c)) {
        button->click();
      } else if (auto* toggle = dynamic_cast<Toggle*>(c)) {
        toggle->click();
      } else if (auto* relay = dynamic_cast<PointerEvents*>(c)) {
        relay->onPointerClick();
      }
    });
  }
}

}  // namespace engine
