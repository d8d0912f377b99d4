#include "engine/audio/peak_limiter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr float kCeiling = 0.891f;

// `seconds` of a stereo sine at `level` of full scale (1 and more clip as a sum would).
std::vector<std::int16_t> sine(double seconds, double level, double hz = 440.0) {
  std::vector<std::int16_t> out;
  const int frames = static_cast<int>(seconds * kRate);
  for (int i = 0; i < frames; ++i) {
    const double v = std::clamp(level * std::sin(2.0 * M_PI * hz * i / kRate), -1.0, 1.0);
    const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
    out.push_back(s);
    out.push_back(s);
  }
  return out;
}

int loudest(const std::vector<std::int16_t>& v, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, v.size()); ++i) peak = std::max(peak, std::abs(v[i]));
  return peak;
}

TEST(PeakLimiter, SoundUnderTheCeilingPassesUnchanged) {
  engine::PeakLimiter limiter(kCeiling, 0.25f, kRate);
  const std::vector<std::int16_t> in = sine(0.5, 0.8);
  std::vector<std::int16_t> out = in;
  limiter.process(out.data(), out.size() / 2, 2);
  EXPECT_EQ(out, in);
}

TEST(PeakLimiter, AClippedBurstStaysUnderTheCeilingAndTheGainComesBack) {
  engine::PeakLimiter limiter(kCeiling, 0.25f, kRate);
  std::vector<std::int16_t> mix = sine(0.5, 3.0);  // a sum far past full scale, as clamped
  const size_t burst = mix.size();
  const std::vector<std::int16_t> quiet = sine(1.0, 0.5);
  mix.insert(mix.end(), quiet.begin(), quiet.end());
  // In device-sized pieces, as the mixer hands them over.
  for (size_t at = 0; at < mix.size(); at += 2048)
    limiter.process(mix.data() + at, std::min<size_t>(2048, mix.size() - at) / 2, 2);
  EXPECT_LE(loudest(mix), static_cast<int>(std::ceil(kCeiling * 32768.0f)));
  EXPECT_LT(loudest(mix), 32767);
  // A quarter of a second after the burst the quiet sine is back at its own level.
  const size_t settled = burst + static_cast<size_t>(0.3 * kRate) * 2;
  EXPECT_EQ(loudest(mix, settled), loudest(quiet));
  EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

}  // namespace
