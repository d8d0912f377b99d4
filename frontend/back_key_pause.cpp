#include "frontend/back_key_pause.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "frontend/pause_menu_script.hpp"
#include "frontend/settings_screen.hpp"

bool BackKeyPause::resultShown() const {
  for (const engine::GameObject* menu : resultMenus) {
    if (menu != nullptr && menu->activeInHierarchy()) return true;
  }
  return false;
}

void BackKeyPause::onUpdate() {
  const engine::Input* input = world().system<engine::Input>();
  if (input == nullptr || pauseMenu == nullptr || !input->pressed(engine::Key::Escape)) return;
  // The settings screen over this one keeps the key while it is open.
  if (SettingsScreen::tookBackKey(world())) return;
  if (resultShown()) return;
  if (pauseMenu->gameObject().activeInHierarchy()) {
    pauseMenu->resumeGame();
  } else {
    pauseMenu->showPauseMenu("back");
  }
}
