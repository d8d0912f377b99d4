/*
 * Keeps a list of voices and mirrors each one in the back-end under its id. Starting a voice works
 * out its settings from the source, sends them and remembers them in `sent`, so that refresh() and
 * beginFrame() later send only changes. beginFrame() also advances the clocks and removes voices
 * that have ended, and isPlaying() answers from the list alone. Voices point at their source and
 * read its fields every frame, so componentDestroyed() has to drop them when a source goes away.
 */
#include "engine/audio/audio_system.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/silent_audio_backend.hpp"

namespace engine {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(&world),
      backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  for (const Voice& v : voices_) backend_->stop(v.id);
}

AudioSystem& AudioSystem::install(World& world, std::unique_ptr<AudioBackend> backend) {
  if (AudioSystem* existing = world.system<AudioSystem>()) {
    if (backend) existing->setBackend(std::move(backend));
    return *existing;
  }
  AudioSystem& audio = world.addSystem<AudioSystem>(world, std::move(backend));
  spdlog::info("Audio: {} back-end", audio.backend().name());
  return audio;
}

AudioSystem* AudioSystem::of(const World& world) { return world.system<AudioSystem>(); }

// The voices are stopped on the old back-end before it is released, and the new one learns of the
// pause before any voice starts on it. `elapsed` is kept: a voice 3 s into a 5 s clip is heard
// from the start but still ends 2 s later.
void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  for (const Voice& v : voices_) backend_->stop(v.id);
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
  backend_->setPaused(paused_);
  for (Voice& v : voices_) {
    v.sent = settingsFor(v);
    v.startedLooping = v.sent.loop;
    backend_->start(v.id, *v.clip, v.sent);
  }
}

void AudioSystem::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  backend_->setPaused(paused);
}

VoiceSettings AudioSystem::settingsFor(const Voice& v) const {
  VoiceSettings s;
  const float volume = v.source->volume * v.volumeScale;
  // std::clamp would let a NaN through, so it is turned into silence first. A source volume of 0.8
  // with a scale of 1.5 gives 1.2, which is sent as 1.
  s.volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  s.mute = v.source->mute;
  // One-shots do not loop, even when their source does.
  s.loop = v.main && v.source->loop;
  return s;
}

void AudioSystem::startVoice(Voice v) {
  v.sent = settingsFor(v);
  v.startedLooping = v.sent.loop;
  backend_->start(v.id, *v.clip, v.sent);
  voices_.push_back(v);
}

void AudioSystem::stopWhere(const AudioSource& source, bool mainOnly) {
  // The back-end is stopped inside the predicate, which runs once per voice, so a voice leaves the
  // list and the device together.
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.source != &source || (mainOnly && !v.main)) return false;
    backend_->stop(v.id);
    return true;
  });
}

void AudioSystem::play(AudioSource& source) {
  if (source.clip == nullptr) return;
  // Only the main voice is dropped, which keeps at most one per source and lets one-shots go on.
  stopWhere(source, true);
  startVoice(Voice{nextVoice_++, &source, source.clip, true, 1.0f});
}

void AudioSystem::playOneShot(AudioSource& source, AudioClip& clip, float volumeScale) {
  startVoice(Voice{nextVoice_++, &source, &clip, false, volumeScale});
}

void AudioSystem::stop(AudioSource& source) { stopWhere(source, false); }

bool AudioSystem::isPlaying(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.source == &source && v.main; });
}

int AudioSystem::voiceCount(const AudioSource& source) const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [&](const Voice& v) { return v.source == &source; }));
}

void AudioSystem::refresh(const AudioSource& source) {
  for (Voice& v : voices_) {
    if (v.source != &source) continue;
    const VoiceSettings s = settingsFor(v);
    if (s == v.sent) continue;
    v.sent = s;
    backend_->update(v.id, s);
  }
}

void AudioSystem::beginFrame() {
  // Runs before the pause check, so that mute and volume changes reach held voices too.
  for (Voice& v : voices_) {
    const VoiceSettings s = settingsFor(v);
    if (s == v.sent) continue;
    v.sent = s;
    backend_->update(v.id, s);
  }
  if (paused_) return;
  const double dt = world_->time().unscaledDeltaTime();
  std::erase_if(voices_, [&](Voice& v) {
    v.elapsed += dt;
    const double length = v.clip->length();
    if (v.elapsed < length) return false;
    // `sent` was brought up to date above, so clearing the source's loop field lets the current
    // pass finish and ends the voice here. The stop is needed because a back-end that was told to
    // loop would carry on.
    if (!v.sent.loop) {
      backend_->stop(v.id);
      return true;
    }
    // Keeps the overshoot: a 2 s clip at 2.5 s goes on from 0.5 s, and a long frame may skip whole
    // passes. A length of zero is handled apart, as std::fmod by zero gives NaN.
    v.elapsed = length > 0.0 ? std::fmod(v.elapsed, length) : 0.0;
    if (!v.startedLooping) {
      // The device was told to play this voice once; it has run out there too.
      backend_->stop(v.id);
      backend_->start(v.id, *v.clip, v.sent);
      v.startedLooping = true;
    }
    return false;
  });
}

void AudioSystem::componentDestroyed(Component& c) {
  if (auto* source = dynamic_cast<AudioSource*>(&c)) stopWhere(*source, false);
}

}  // namespace engine
