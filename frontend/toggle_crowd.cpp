#include "frontend/toggle_crowd.hpp"

#include "engine/store/preference_store.hpp"
#include "frontend/scene_flow.hpp"
#include "match/preference_keys.hpp"

ToggleCrowd::ToggleCrowd() : MuteSwitchToggle(PreferenceKeys::SOUND, nullptr) {}

bool ToggleCrowd::storedOn() const {
  const engine::PreferenceStore* prefs = scene_flow::preferences(world());
  return prefs != nullptr && prefs->getInt(PreferenceKeys::SOUND, 1) == 0;
}

void ToggleCrowd::apply(bool on) {
  if (engine::PreferenceStore* store = scene_flow::preferences(world()))
    store->setInt(PreferenceKeys::SOUND, on ? 0 : 1);
}
