#include "frontend/back_key_navigation.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "frontend/settings_screen.hpp"

void BackKeyNavigation::onUpdate() {
  const engine::Input* input = world().system<engine::Input>();
  if (input == nullptr || !input->pressed(engine::Key::Escape)) return;
  // The settings screen over this one keeps the key while it is open.
  if (SettingsScreen::tookBackKey(world())) return;
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    if (*it != nullptr && (*it)->activeInHierarchy()) {
      (*it)->setActive(false);
      return;
    }
  }
  onBack();
}
