#pragma once

#include "frontend/mute_switch_toggle.hpp"

/// The crowd switch of the settings panel. It looks like the music and effects switches ("on",
/// the muted mark, means silent) and writes what the match reads when it starts: "sound" 1 while
/// the crowd is heard, 0 while it is silent. A store without the key has the crowd on.
class ToggleCrowd : public MuteSwitchToggle {
 public:
  ToggleCrowd();

 protected:
  bool storedOn() const override;
  void apply(bool on) override;
};
