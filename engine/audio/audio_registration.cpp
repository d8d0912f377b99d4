/*
 * Ties the component types to their scene-file names; audio_clip_field.hpp supplies the
 * FieldTraits specialization that a field of type AudioClip* is read with.
 */
#include "engine/audio/audio_registration.hpp"

#include "engine/audio/audio_clip_field.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

void registerAudioComponents(ComponentRegistry& registry) {
  registry.add<AudioSource>("AudioSource");
  registry.add<AudioListener>("AudioListener");
}

}  // namespace engine
