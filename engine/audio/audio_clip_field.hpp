#pragma once

#include <stdexcept>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

/// A clip field is written as the clip's path under the asset root ("Sounds/whistle"), or null
/// for none. A path that names no file is an error: a scene that asks for a sound expects it.
template <>
struct FieldTraits<AudioClip*> {
  static void read(const nlohmann::json& j, AudioClip*& out, BindContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) ctx.fail("expected a sound clip path or null");
    AudioClipLibrary& clips = AudioSystem::install(ctx.world).clips();
    const std::string path = j.get<std::string>();
    try {
      out = clips.load(path);
    } catch (const std::runtime_error& e) {
      ctx.fail(e.what());
    }
    if (out == nullptr) {
      ctx.fail("sound clip '" + path + "' does not exist under '" + clips.root().generic_string() +
               "'");
    }
  }
};

}  // namespace engine
