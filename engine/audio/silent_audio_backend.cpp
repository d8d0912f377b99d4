/*
 * Records starts, settings changes and stops in a map keyed by voice id, which the accessors
 * expose.
 */
#include "engine/audio/silent_audio_backend.hpp"

#include "engine/audio/audio_clip.hpp"

namespace engine {

void SilentAudioBackend::start(VoiceId id, const AudioClip& clip, const VoiceSettings& settings) {
  voices_[id] = Voice{clip.name(), settings};
  ++starts_;
}

void SilentAudioBackend::update(VoiceId id, const VoiceSettings& settings) {
  // An id not in the map is ignored, so a late update cannot bring a stopped voice back.
  if (auto it = voices_.find(id); it != voices_.end()) it->second.settings = settings;
}

void SilentAudioBackend::stop(VoiceId id) { voices_.erase(id); }

}  // namespace engine
