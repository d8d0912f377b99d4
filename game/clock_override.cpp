/*
 * Sets the rate once per scene; applied_ stays false until a clock is found, so the search repeats
 * each frame until then.
 */
#include "game/clock_override.hpp"

#include "match/match_clock.hpp"

void ClockOverride::beginFrame() {
  if (applied_) return;
  for (MatchClock* clock : world_.findObjectsOfType<MatchClock>(true)) {
    clock->TRANSFORM_TIME = transformTime_;
    applied_ = true;
  }
}
