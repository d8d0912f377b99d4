#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/world.hpp"

namespace engine {

class GameObject;

/// Menus by keyboard and gamepad. The controls a player could press now are the interactable
/// buttons and toggles whose middle a pointer would hit (so nothing under a panel, a pop-up or a
/// full-screen ad) on canvases that are `navigable`. The arrows (a gamepad's d-pad) move the focus
/// to the nearest such control in their direction, the first press to the top-left one; Return or
/// Space (a gamepad's A) presses the focused control. A yellow frame shows the focus.
///
/// While the match's stick can be pressed the keys belong to the match: nothing moves and no
/// frame shows. An `ArrowKeyButtons` on a shown screen takes Left and Right for its two buttons
/// (the team screens' arrows); Up and Down then go through the screen's controls in reading
/// order. Runs in the frame's first step, after the input system.
class FocusNavigation : public EngineSystem {
 public:
  explicit FocusNavigation(World& world) : world_(world) {}

  /// Adds the system to the world (once; a second call returns the first).
  static FocusNavigation& install(World& world);
  static FocusNavigation* of(const World& world) { return world.system<FocusNavigation>(); }

  /// The focused control's object, or null.
  GameObject* focused() const { return focused_; }

  void beginFrame() override;
  void componentDestroyed(Component& c) override;
  void sceneUnloaded() override { focused_ = nullptr; }

 private:
  std::vector<GameObject*> candidates() const;
  bool matchInPlay() const;
  void move(glm::vec2 direction, const std::vector<GameObject*>& among);
  /// The next (`by` 1) or previous (-1) control in reading order, wrapping round.
  void step(int by, std::vector<GameObject*> among);
  void showFrame();

  World& world_;
  GameObject* focused_ = nullptr;
  GameObject* frame_ = nullptr;
  std::vector<GameObject*> edges_;
};

/// Left and Right press these two buttons while their screen shows (the team screens' arrows),
/// instead of moving the focus. Fields set with the scene.
class ArrowKeyButtons : public Component {
 public:
  GameObject* left = nullptr;
  GameObject* right = nullptr;

  /// Scene-file fields and operations, by name (docs/layers.md).
  template <class Type>
  static void bind(Type& type) {
    type.field("left", &ArrowKeyButtons::left).field("right", &ArrowKeyButtons::right);
  }
};

}  // namespace engine
