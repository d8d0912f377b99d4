#include "engine/core/tick_clock.hpp"

#include <algorithm>

namespace engine {

namespace {

// A display that keeps exactly to the tick (a frame time given as 0.016666667 for 1/60 s) gives
// one tick per frame, not a frame without one every few hundred.
constexpr double kSlack = 1e-6;

}  // namespace

TickClock::TickClock(int ticksPerSecond) : tick_(1.0 / ticksPerSecond) {}

int TickClock::advance(double frameSeconds) {
  owed_ += std::clamp(frameSeconds, 0.0, kMaxFrameSeconds);
  int due = 0;
  while (owed_ >= tick_ * (1.0 - kSlack)) {
    owed_ = std::max(owed_ - tick_, 0.0);
    ++due;
  }
  return due;
}

float TickClock::blend() const { return static_cast<float>(std::clamp(owed_ / tick_, 0.0, 1.0)); }

}  // namespace engine
