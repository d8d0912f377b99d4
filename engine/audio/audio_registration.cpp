#include "engine/audio/audio_registration.hpp"

#include "engine/audio/audio_clip_field.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

void registerAudioComponents(ComponentRegistry& registry) {
  registry.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .field("volume", &AudioSource::volume)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .method("play", &AudioSource::play)
      .method("stop", &AudioSource::stop);
  registry.add<AudioListener>("AudioListener");
}

}  // namespace engine
