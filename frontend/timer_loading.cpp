/*
 * Counts as a routine that onEnable starts: each frame adds the frame time, turns elapsed over
 * duration into a fraction and feeds it to the bar and, through percentOf, to the label. The end
 * has a fixed order: final label, log, banner hidden, then Action.
 */
#include "frontend/timer_loading.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "monetisation/ad_controller.hpp"

int TimerLoading::percentOf(float p) {
  // Worked out by hand rather than through the floating-point rounding mode, which any
  // library call could have changed.
  const double x = static_cast<double>(p) * 100.0;
  // For p = 0.375, x is 37.5: the half sits above the odd 37, so the result is 38. For 0.125, x is
  // 12.5 and the even 12 stays.
  const double below = std::floor(x);
  const double rest = x - below;
  auto n = static_cast<long>(below);
  if (rest > 0.5 || (rest == 0.5 && n % 2 != 0)) ++n;
  return static_cast<int>(n);
}

void TimerLoading::onEnable() {
  if (counterText == nullptr || barFill == nullptr) {
    spdlog::error("TimerLoading on '{}' needs counterText and barFill", gameObject().name());
  }
  startRoutine(counting());
  if (CanShowReactAd) AdController::ShowMediumBannerAd();
}

engine::Routine TimerLoading::counting() {
  float elapsed = 0.0f;
  // With a duration of zero or less the loop never runs and the closing steps follow directly.
  while (elapsed < duration) {
    elapsed += world().time().deltaTime();
    // The last frame can overshoot, for example 5.01 s of 5 s, so the fraction is clamped to 1.
    const float p = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    if (barFill != nullptr) barFill->setFillAmount(p);
    if (counterText != nullptr) counterText->text = "Loading " + std::to_string(percentOf(p)) + "%";
    co_await engine::NextFrame{};
  }
  if (counterText != nullptr) counterText->text = "Loading 100%";
  spdlog::info("Completed");
  if (CanShowReactAd) AdController::HideMediumBannerAd();
  if (!Action.empty()) Action();
}
