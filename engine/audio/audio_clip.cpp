/*
 * Creates sound clips, either from a name, length and file path or from float samples converted to
 * 16 bits. fromSamples checks its input before calling the constructor that works out the length,
 * and both constructors give the clip its own serial number.
 */
#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Atomic, so clips made on different threads get different numbers. The first is 1.
std::uint64_t nextSerial() {
  static std::atomic<std::uint64_t> counter{1};
  return counter++;
}

}  // namespace

AudioClip::AudioClip(std::string name, float lengthSeconds, std::filesystem::path file)
    : name_(std::move(name)),
      length_(std::max(0.0f, lengthSeconds)),
      file_(std::move(file)),
      serial_(nextSerial()) {}

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels,
                     int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels),
      frequency_(frequency),
      serial_(nextSerial()) {
  // A frame is one sample per channel: 88200 samples in 2 channels at 44100 make 44100 frames, or
  // 1 second. Both divisors must be positive, which fromSamples checks first.
  const auto frames = static_cast<double>(samples_.size() / static_cast<size_t>(channels_));
  length_ = static_cast<float>(frames / frequency_);
}

std::unique_ptr<AudioClip> AudioClip::fromSamples(std::string name,
                                                  const std::vector<float>& samples, int channels,
                                                  int frequency) {
  if (channels <= 0) {
    throw std::invalid_argument("sound clip '" + name + "': channel count must be positive");
  }
  if (frequency <= 0) {
    throw std::invalid_argument("sound clip '" + name + "': frequency must be positive");
  }
  if (samples.size() % static_cast<size_t>(channels) != 0) {
    throw std::invalid_argument("sound clip '" + name + "': " + std::to_string(samples.size()) +
                                " samples do not make whole frames of " + std::to_string(channels) +
                                " channels");
  }
  std::vector<std::int16_t> pcm;
  pcm.reserve(samples.size());
  for (float s : samples) {
    // NaN would pass through std::clamp and has no meaningful integer result, so it becomes
    // silence.
    const float clamped = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
    // 0.5 gives 16383.5 and rounds to 16384; -1 gives -32767, so both signs scale alike.
    pcm.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
  }
  return std::unique_ptr<AudioClip>(
      new AudioClip(std::move(name), std::move(pcm), channels, frequency));
}

}  // namespace engine
