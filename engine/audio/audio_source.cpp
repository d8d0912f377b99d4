/*
 * Checks whether a source may sound and leaves the playing to the world's AudioSystem, which keeps
 * the voices. Starting a sound installs a system when there is none. Stopping, asking and muting
 * only look for one, since without a system nothing can be playing.
 */
#include "engine/audio/audio_source.hpp"

#include <spdlog/spdlog.h>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

void AudioSource::play() {
  if (clip == nullptr) return;
  if (!isActiveAndEnabled()) {
    spdlog::debug("Audio: '{}' cannot play while disabled or inactive", gameObject().name());
    return;
  }
  AudioSystem::install(world()).play(*this);
}

void AudioSource::playOneShot(AudioClip* oneShot, float volumeScale) {
  if (oneShot == nullptr) return;
  if (!isActiveAndEnabled()) {
    spdlog::debug("Audio: '{}' cannot play while disabled or inactive", gameObject().name());
    return;
  }
  AudioSystem::install(world()).playOneShot(*this, *oneShot, volumeScale);
}

void AudioSource::stop() {
  if (AudioSystem* audio = AudioSystem::of(world())) audio->stop(*this);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* audio = AudioSystem::of(world());
  return audio != nullptr && audio->isPlaying(*this);
}

void AudioSource::setMute(bool on) {
  // The field must be set before refresh(), which reads the mute state back from the source.
  mute = on;
  if (AudioSystem* audio = AudioSystem::of(world())) audio->refresh(*this);
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

// Ends one-shots as well as the clip. Enabling the source again resumes none of them; with
// playOnAwake the clip starts over.
void AudioSource::onDisable() { stop(); }

}  // namespace engine
