#pragma once

#include "frontend/mute_switch_toggle.hpp"

/// The music switch of the settings panel: on = music muted ("MusicMuted").
class ToggleMusic : public MuteSwitchToggle {
 public:
  ToggleMusic();
};
