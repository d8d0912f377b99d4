#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A sound: either a file that the sound back-end streams or decodes itself (WAV, OGG), or
/// samples made in code. Its length is known up front, so that whether a source is playing does
/// not depend on the device. Clips are owned by whoever loaded them and live as long as the
/// world; they do not change after construction.
class AudioClip {
 public:
  /// A clip backed by a file whose length (seconds) has already been read.
  AudioClip(std::string name, float lengthSeconds, std::filesystem::path file);
  /// A clip from samples in -1..1, interleaved by channel. Throws std::invalid_argument for a
  /// channel count or frequency that is not positive, or samples that do not fill whole frames.
  static std::unique_ptr<AudioClip> fromSamples(std::string name, const std::vector<float>& samples,
                                                int channels, int frequency);

  const std::string& name() const { return name_; }
  /// seconds
  float length() const { return length_; }
  /// Empty for clips made from samples.
  const std::filesystem::path& file() const { return file_; }
  /// 16-bit interleaved samples; empty for file clips.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  int channels() const { return channels_; }
  /// samples per second per channel; 0 for file clips
  int frequency() const { return frequency_; }
  /// Unique for the process, so that back-ends can cache decoded data without trusting addresses.
  std::uint64_t serial() const { return serial_; }

 private:
  AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);

  std::string name_;
  float length_ = 0.0f;
  std::filesystem::path file_;
  std::vector<std::int16_t> samples_;
  int channels_ = 0;
  int frequency_ = 0;
  std::uint64_t serial_;
};

}  // namespace engine
