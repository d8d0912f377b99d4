/*
 * Hands the shared mute switch its "MusicMuted" name and SoundManager's music toggle.
 */
#include "frontend/toggle_music.hpp"

#include "frontend/sound_manager.hpp"

ToggleMusic::ToggleMusic() : MuteSwitchToggle("MusicMuted", &SoundManager::ToggleMusic) {}
