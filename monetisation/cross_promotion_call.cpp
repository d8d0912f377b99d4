/*
 * Runs one delayed step per object; the static flag outlives the object, so a later object's step
 * logs True instead of False.
 */
#include "monetisation/cross_promotion_call.hpp"

#include <spdlog/spdlog.h>

bool CrossPromotionCall::crossPromotionShown = false;

namespace {

constexpr float kDelay = 3.0f;

}  // namespace

void CrossPromotionCall::onCreate() {
  invoke("ShowCrossPromotionAd", kDelay, [this] { ShowCrossPromotionAd(); });
}

void CrossPromotionCall::ShowCrossPromotionAd() {
  spdlog::info("crossPromotionShown {}", crossPromotionShown ? "True" : "False");
  if (!crossPromotionShown) crossPromotionShown = true;
}
