/*
 * Forwards the global pause to the world's AudioSystem: setting it installs a system when there is
 * none, while asking installs nothing and answers false.
 */
#include "engine/audio/audio_listener.hpp"

#include "engine/audio/audio_system.hpp"

namespace engine {

void AudioListener::setPaused(World& world, bool paused) {
  AudioSystem::install(world).setPaused(paused);
}

bool AudioListener::paused(const World& world) {
  const AudioSystem* audio = AudioSystem::of(world);
  return audio != nullptr && audio->paused();
}

}  // namespace engine
