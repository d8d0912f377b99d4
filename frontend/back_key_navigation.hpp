#pragma once

#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/component.hpp"

namespace engine {
class GameObject;
}

/// The back key (Escape, a gamepad's Back) on a menu or team screen: it closes the open panel
/// if one is (the last open one in `panels`), and otherwise runs `onBack`, which the scene binds
/// to going back one screen (the main menu, which has none before it, asks whether to leave).
/// Fields set with the scene. A screen drawn above it that is open (the consent form, a
/// full-screen ad, a pop-up) takes the key first (engine/ui/modal_stack.hpp).
class BackKeyNavigation : public engine::Component {
 public:
  /// the screen's panels, each closed by hiding its object
  std::vector<engine::GameObject*> panels;
  engine::Action<> onBack;

  template <class Type>
  static void bind(Type& type) {
    type.field("panels", &BackKeyNavigation::panels).field("onBack", &BackKeyNavigation::onBack);
  }

 protected:
  void onEnable() override;
  void onUpdate() override;

 private:
  engine::GameObject* openPanel() const;
};
