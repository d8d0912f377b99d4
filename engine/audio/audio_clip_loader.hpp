#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio/audio_clip.hpp"

namespace engine {

/// The file extensions loadAudioClip reads, in the order a path without one tries them.
inline constexpr const char* kAudioClipExtensions[] = {"wav", "ogg"};

/// Reads a sound file's length and makes a clip of it named after the file's stem; the samples
/// are left for the back-end to decode. Throws std::runtime_error naming the file when it cannot
/// be read, is not a WAV or OGG file, or is damaged.
std::unique_ptr<AudioClip> loadAudioClip(const std::filesystem::path& file);

}  // namespace engine
