/*
 * Reads one sound table entry from JSON, checking its shape and keys first and then handing the
 * two values to the readers for strings and audio clips.
 */
#pragma once

#include "engine/audio/audio_clip_field.hpp"
#include "engine/scene/component_registry.hpp"
#include "frontend/sound_data.hpp"

/// Scene files write a sound table entry as an object with exactly "soundId" and "clip".
template <>
struct engine::FieldTraits<SoundData> {
  static void read(const nlohmann::json& j, SoundData& out, BindContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an object with \"soundId\" and \"clip\"");
    for (const auto& [key, value] : j.items()) {
      if (key != "soundId" && key != "clip")
        ctx.fail("unknown key '" + key + "' (expected \"soundId\" and \"clip\")");
    }
    if (!j.contains("soundId")) ctx.fail("missing \"soundId\"");
    if (!j.contains("clip")) ctx.fail("missing \"clip\"");
    // The field name is extended for each part, so a failure inside "x" is reported against
    // "x.soundId" or "x.clip"; it is put back at the end for the caller.
    const std::string base = ctx.field;
    ctx.field = base + ".soundId";
    FieldTraits<std::string>::read(j.at("soundId"), out.soundId, ctx);
    ctx.field = base + ".clip";
    FieldTraits<engine::AudioClip*>::read(j.at("clip"), out.clip, ctx);
    ctx.field = base;
  }
};
