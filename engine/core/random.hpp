#pragma once

#include <cstdint>

namespace engine {

/// The one random source of the process. Seeded once (from --seed); every draw in the game goes
/// through it, so a seed and the same input give the same run.
///
/// The generator is our own (xoshiro128**) so that draws do not depend on a standard library's
/// distribution code.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  std::uint32_t nextU32();
  /// Uniform in the closed range [lo, hi]; both ends can come out.
  float range(float lo, float hi);
  /// Uniform integer in the closed range [lo, hi].
  int rangeInt(int lo, int hi);
  /// Uniform in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::uint64_t seed_ = 1;
  std::uint32_t s_[4] = {1, 2, 3, 4};
};

}  // namespace engine
