#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

/// Keeps the mixed sound below full scale: every frame (one sample per channel) whose loudest
/// sample would pass `ceiling` is turned down at once to reach it exactly, and the gain comes
/// back towards 1 over `releaseSeconds`. Sound under the ceiling at full gain passes unchanged.
/// One per output stream; called on the sound device's thread only.
class PeakLimiter {
 public:
  /// `ceiling` as a fraction of full scale (0.89 is -1 dBFS).
  PeakLimiter(float ceiling, float releaseSeconds, int sampleRate);

  /// Limits `frames` frames of `channels` interleaved signed 16-bit samples in place.
  void process(std::int16_t* samples, std::size_t frames, int channels);

  float gain() const { return gain_; }

 private:
  float ceiling_;
  float releasePerFrame_;
  float gain_ = 1.0f;
};

}  // namespace engine
