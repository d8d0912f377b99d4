/*
 * Gives a back-key press to one owner by asking the registered probes which is on top. The first
 * takesBack call in a frame with the key down stores the answer, and later calls that frame only
 * compare with it.
 */
#include "engine/ui/modal_stack.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

int ModalStack::layerOf(const GameObject& object) {
  const Canvas* canvas = object.getComponentInParent<Canvas>();
  // Negative sort orders rise to 0, since -1 means closed.
  return canvas != nullptr ? std::max(canvas->sortOrder, 0) : 0;
}

ModalStack& ModalStack::of(World& world) {
  if (ModalStack* existing = world.system<ModalStack>()) return *existing;
  return world.addSystem<ModalStack>(world);
}

void ModalStack::add(const Component& owner, Probe probe) {
  for (Entry& e : entries_) {
    if (e.owner == &owner) {
      e.probe = std::move(probe);
      return;
    }
  }
  entries_.push_back({&owner, std::move(probe)});
}

void ModalStack::remove(const Component& owner) {
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == &owner; });
  // decidedFrame_ stays as it is, so nobody else inherits this frame's press.
  if (winner_ == &owner) winner_ = nullptr;
}

bool ModalStack::takesBack(const Component& owner) {
  const Input* input = world_.system<Input>();
  if (input == nullptr || !input->pressed(Key::Escape)) return false;
  const unsigned long frame = world_.time().frameCount();
  if (decidedFrame_ != frame) {
    // Decided once, before anyone has answered: closing a panel in this frame does not hand the
    // same press on to the screen under it.
    decidedFrame_ = frame;
    winner_ = nullptr;
    int best = -1;
    // Probes must not add or remove entries, which would invalidate this loop.
    for (const Entry& e : entries_) {
      const Claim c = e.probe();
      // With layers 0, 5, 5 in order of adding, >= lets the second 5 replace the first; -1 never
      // wins.
      if (c.layer >= 0 && c.layer >= best) {
        best = c.layer;
        winner_ = e.owner;
      }
    }
  }
  return winner_ == &owner;
}

int ModalStack::topCoveringLayer() const {
  int top = -1;
  for (const Entry& e : entries_) {
    const Claim c = e.probe();
    if (c.covers) top = std::max(top, c.layer);
  }
  return top;
}

}  // namespace engine
