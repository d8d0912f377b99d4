#pragma once

#include "frontend/mute_switch_toggle.hpp"

/// The effects switch of the settings panel: on = effects muted ("SFXMuted").
class ToggleSound : public MuteSwitchToggle {
 public:
  ToggleSound();
};
