/*
 * Copies transformTime_ into the ScorerTimeHUD objects found, searching each frame until some
 * exist.
 */
#include "app/clock_override.hpp"

#include "presentation/scorer_time_hud.hpp"

void ClockOverride::beginFrame() {
  if (applied_) return;
  for (ScorerTimeHUD* clock : world_.findObjectsOfType<ScorerTimeHUD>(true)) {
    clock->TRANSFORM_TIME = transformTime_;
    applied_ = true;
  }
}
