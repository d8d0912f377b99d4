/*
 * Hands the shared mute switch its "SFXMuted" name and SoundManager's effects toggle.
 */
#include "frontend/toggle_sound.hpp"

#include "frontend/sound_manager.hpp"

ToggleSound::ToggleSound() : MuteSwitchToggle("SFXMuted", &SoundManager::ToggleSFX) {}
