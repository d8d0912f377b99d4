#pragma once

#include <functional>
#include <vector>

#include "engine/core/world.hpp"

namespace engine {

class Component;
class GameObject;

/// The screens that are open over one another, and who answers the back key (Escape, a
/// gamepad's Back or Start, a phone's back key): of the open ones, only the topmost.
///
/// Every screen that answers the key (a panel, a pop-up, the consent form, a full-screen ad, a
/// screen that goes back one step) adds itself once with a function that says, whenever asked,
/// whether it is open now and how high it is drawn: its canvas's sort order, -1 while closed.
/// In a frame in which the key went down, the first `takesBack` call decides for the whole frame:
/// the open entry with the highest layer, of equal ones the one added last, is the only one that
/// is answered true. `covers` marks an entry that hides what is under it (a panel, a pop-up, a
/// full-screen ad), so the banners under it are hidden too; a screen that only goes back one step
/// covers nothing.
class ModalStack : public EngineSystem {
 public:
  struct Claim {
    /// the sort order of the canvas it is drawn on; -1 while closed
    int layer = -1;
    bool covers = false;
  };
  using Probe = std::function<Claim()>;

  /// The sort order of the canvas `object` is drawn on (its own or its nearest ancestor's), 0
  /// outside every canvas.
  static int layerOf(const GameObject& object);

  /// The world's stack, added on first use.
  static ModalStack& of(World& world);

  /// Adds `owner` with its probe; a second call for the same owner replaces the probe. An owner
  /// is removed when it is destroyed.
  void add(const Component& owner, Probe probe);
  void remove(const Component& owner);

  /// True for exactly one owner, the topmost open one, in a frame in which the back key went
  /// down; false for every other call.
  bool takesBack(const Component& owner);
  /// The highest layer of an open entry that covers what is under it, or -1 when none is open.
  int topCoveringLayer() const;

  void componentDestroyed(Component& c) override { remove(c); }

  explicit ModalStack(World& world) : world_(world) {}

 private:
  struct Entry {
    const Component* owner;
    Probe probe;
  };
  World& world_;
  std::vector<Entry> entries_;
  unsigned long decidedFrame_ = ~0ul;
  const Component* winner_ = nullptr;
};

}  // namespace engine
