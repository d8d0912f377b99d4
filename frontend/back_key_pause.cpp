/*
 * Lets the back key pause and resume the game, through a probe registered in onEnable and an
 * action taken in onUpdate when the stack picks this component.
 */
#include "frontend/back_key_pause.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/modal_stack.hpp"
#include "frontend/pause_menu_script.hpp"
#include "frontend/settings_screen.hpp"

bool BackKeyPause::resultShown() const {
  for (const engine::GameObject* menu : resultMenus) {
    if (menu != nullptr && menu->activeInHierarchy()) return true;
  }
  return false;
}

void BackKeyPause::onEnable() {
  engine::ModalStack::of(world()).add(*this, [this]() -> engine::ModalStack::Claim {
    // While a result menu shows, this claims closed, so the key neither pauses nor resumes.
    if (!isActiveAndEnabled() || pauseMenu == nullptr || resultShown()) return {};
    const bool paused = pauseMenu->gameObject().activeInHierarchy();
    // The claim is open even when unpaused, so that a press can bring up the menu, but it covers
    // only while the menu shows.
    return {engine::ModalStack::layerOf(pauseMenu->gameObject()), paused};
  });
}

void BackKeyPause::onUpdate() {
  if (pauseMenu == nullptr || !engine::ModalStack::of(world()).takesBack(*this)) return;
  // The settings screen over this one keeps the key while it is open.
  if (SettingsScreen::tookBackKey(world())) return;
  if (pauseMenu->gameObject().activeInHierarchy()) {
    pauseMenu->resumeGame();
  } else {
    pauseMenu->showPauseMenu("back");
  }
}
