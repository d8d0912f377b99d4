/*
 * Stores the switch inverted: on, the silent state, is written as 0 and off as 1, and reading
 * turns it back.
 */
#include "frontend/toggle_crowd.hpp"

#include "engine/store/preference_service.hpp"
#include "engine/store/preference_store.hpp"
#include "frontend/scene_flow.hpp"
#include "match/preference_keys.hpp"

ToggleCrowd::ToggleCrowd() : MuteSwitchToggle(PreferenceKeys::SOUND, nullptr) {}

bool ToggleCrowd::storedOn() const {
  const engine::PreferenceStore* prefs = engine::preferences(world());
  // The default of 1 reads a missing key as off, and a missing store gives off too.
  return prefs != nullptr && prefs->getInt(PreferenceKeys::SOUND, 1) == 0;
}

void ToggleCrowd::apply(bool on) {
  if (engine::PreferenceStore* store = engine::preferences(world()))
    store->setInt(PreferenceKeys::SOUND, on ? 0 : 1);
}
