/*
 * Answers the back key by closing one panel per press or running onBack, once the probe registered
 * in onEnable wins in the stack.
 */
#include "frontend/back_key_navigation.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/modal_stack.hpp"
#include "frontend/settings_screen.hpp"

void BackKeyNavigation::onEnable() {
  engine::ModalStack::of(world()).add(*this, [this]() -> engine::ModalStack::Claim {
    // The entry stays registered while disabled, so the probe itself must report closed.
    if (!isActiveAndEnabled()) return {};
    if (const engine::GameObject* panel = openPanel())
      return {engine::ModalStack::layerOf(*panel), true};
    // With nothing to do here, a lower screen may take the press.
    if (onBack.empty()) return {};
    return {engine::ModalStack::layerOf(gameObject()), false};
  });
}

engine::GameObject* BackKeyNavigation::openPanel() const {
  // With panels A and B both open, B closes first.
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    if (*it != nullptr && (*it)->activeInHierarchy()) return *it;
  }
  return nullptr;
}

void BackKeyNavigation::onUpdate() {
  if (!engine::ModalStack::of(world()).takesBack(*this)) return;
  // The settings screen over this one keeps the key while it is open.
  if (SettingsScreen::tookBackKey(world())) return;
  if (engine::GameObject* panel = openPanel()) {
    panel->setActive(false);
    return;
  }
  onBack();
}
