/*
 * Picks a length reader by the file's extension and builds a file clip from the result, reading
 * only what the length needs and leaving the samples undecoded.
 */
#include "engine/audio/audio_clip_loader.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/wav_file.hpp"

namespace engine {

namespace {

// Keeps the leading dot, so "Whistle.WAV" gives ".wav". The lambda takes an unsigned char because
// std::tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes.
std::string lowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

float oggLength(const std::filesystem::path& file) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.string().c_str(), &error, nullptr);
  if (v == nullptr) {
    throw std::runtime_error(file.generic_string() +
                             ": is not a readable Ogg Vorbis file (decoder error " +
                             std::to_string(error) + ")");
  }
  // The length has to be read while the decoder is open; the handle belongs to this function and
  // is closed before it returns.
  const float seconds = stb_vorbis_stream_length_in_seconds(v);
  stb_vorbis_close(v);
  return seconds;
}

}  // namespace

std::unique_ptr<AudioClip> loadAudioClip(const std::filesystem::path& file) {
  // The error code keeps the check from throwing its own exception, so a file that cannot be
  // examined is reported with the message below.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    throw std::runtime_error(file.generic_string() + ": no such sound file");
  }
  const std::string ext = lowerExtension(file);
  float length = 0.0f;
  if (ext == ".wav") {
    length = static_cast<float>(readWavInfo(file).length());
  } else if (ext == ".ogg") {
    length = oggLength(file);
  } else {
    throw std::runtime_error(file.generic_string() +
                             ": unsupported sound format (expected .wav or .ogg)");
  }
  return std::make_unique<AudioClip>(file.stem().string(), length, file);
}

}  // namespace engine
