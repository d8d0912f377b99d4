#pragma once

#include <vector>

#include "engine/core/component.hpp"

namespace engine {
class GameObject;
}

class PauseMenuScript;

/// The back key (Escape) during a match: it opens the pause menu while play runs and resumes
/// when the pause menu is open. While a result menu is up the key belongs to that menu, so this
/// does nothing. A screen drawn above it that is open (a full-screen ad, a pop-up) takes the key
/// first. Fields set with the scene.
class BackKeyPause : public engine::Component {
 public:
  PauseMenuScript* pauseMenu = nullptr;
  /// the win, lose and draw menus
  std::vector<engine::GameObject*> resultMenus;

  template <class Type>
  static void bind(Type& type) {
    type.field("pauseMenu", &BackKeyPause::pauseMenu)
        .field("resultMenus", &BackKeyPause::resultMenus);
  }

 protected:
  void onEnable() override;
  void onUpdate() override;

 private:
  bool resultShown() const;
};
