#pragma once

namespace engine {

class ComponentRegistry;

/// Registers "AudioSource" (clip by path, loop, mute, volume, playOnAwake; operations play and
/// stop) and "AudioListener" for scene files.
void registerAudioComponents(ComponentRegistry& registry);

}  // namespace engine
