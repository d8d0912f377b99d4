#include "frontend/button_click_sound.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/sound_manager.hpp"

namespace {

void playClick(const std::string& id) {
  if (SoundManager::Instance != nullptr) SoundManager::Instance->PlaySFX(id);
}

}  // namespace

void ButtonClickSound::onStart() {
  // After every onCreate, so that the sound toggle has flipped the switch before its click plays.
  const std::string id = soundId;
  for (engine::Button* button : gameObject().getComponentsInChildren<engine::Button>(true)) {
    button->onClick.add([id] { playClick(id); });
  }
  for (engine::Toggle* toggle : gameObject().getComponentsInChildren<engine::Toggle>(true)) {
    toggle->onValueChanged.add([id](bool) { playClick(id); });
  }
}
