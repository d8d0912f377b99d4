/*
 * Turns loud frames down in place, carrying one gain from frame to frame and from call to call, so
 * that recovery continues across buffers.
 */
#include "engine/audio/peak_limiter.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// A release of 0.25 s at 44100 Hz gives a step of 1/11025 per frame; a zero release recovers in
// one.
PeakLimiter::PeakLimiter(float ceiling, float releaseSeconds, int sampleRate)
    : ceiling_(std::clamp(ceiling, 0.01f, 1.0f)),
      releasePerFrame_(1.0f / std::max(1.0f, releaseSeconds * static_cast<float>(sampleRate))) {}

void PeakLimiter::process(std::int16_t* samples, std::size_t frames, int channels) {
  constexpr float kFull = 32768.0f;
  for (std::size_t f = 0; f < frames; ++f) {
    std::int16_t* frame = samples + f * static_cast<std::size_t>(channels);
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(frame[c] / kFull));
    // Back up towards full gain first, then down at once if this frame needs it.
    gain_ = std::min(1.0f, gain_ + releasePerFrame_);
    // At full gain, a peak of 1.0 with a ceiling of 0.891 brings the gain to 0.891.
    if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
    if (gain_ >= 1.0f) continue;
    for (int c = 0; c < channels; ++c)
      frame[c] = static_cast<std::int16_t>(std::lround(static_cast<float>(frame[c]) * gain_));
  }
}

}  // namespace engine
