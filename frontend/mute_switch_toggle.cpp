/*
 * Mirrors a stored mute flag on a Toggle and passes each later change to the sound manager as a
 * flip.
 */
#include "frontend/mute_switch_toggle.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/store/preference_store.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/sound_manager.hpp"

engine::Toggle* MuteSwitchToggle::toggle() {
  // Looked up on first use and kept; a miss is tried again on the next call.
  if (_toggle == nullptr) _toggle = gameObject().getComponent<engine::Toggle>();
  return _toggle;
}

void MuteSwitchToggle::onCreate() {
  engine::Toggle* t = toggle();
  if (t == nullptr) {
    spdlog::error("{} on '{}' needs a Toggle on the same object", typeName(), gameObject().name());
    return;
  }
  // Set before the handler is added and without notifying, so taking over the stored state flips
  // nothing.
  t->setIsOnWithoutNotify(storedOn());
  t->onValueChanged.add([this](bool on) { changed(on); });
}

void MuteSwitchToggle::onEnable() {
  if (engine::Toggle* t = toggle()) showBackground(t->isOn());
}

void MuteSwitchToggle::showBackground(bool on) {
  if (engine::Toggle* t = toggle(); t != nullptr && t->background != nullptr)
    t->background->setEnabled(!on);
}

bool MuteSwitchToggle::storedOn() const {
  const engine::PreferenceStore* prefs = engine::preferences(world());
  // Without a store the switch starts off, which means not muted.
  return prefs != nullptr && prefs->getInt(storeKey_) == 1;
}

void MuteSwitchToggle::changed(bool on) {
  showBackground(on);
  apply(on);
}

// The new value is unused because the manager can only be told to flip: both sides agree only if
// they started in the same state.
void MuteSwitchToggle::apply(bool /*on*/) {
  if (SoundManager::Instance != nullptr) {
    (SoundManager::Instance->*flip_)();
  } else {
    spdlog::warn("{} changed with no sound manager in the game", typeName());
  }
}
