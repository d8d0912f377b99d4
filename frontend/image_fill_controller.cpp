/*
 * Fills a bar in proportion to elapsed game time, then asks for the next scene; enabling the
 * component again starts the run from empty.
 */
#include "frontend/image_fill_controller.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/store/preference_store.hpp"
#include "engine/ui/image.hpp"
#include "frontend/constants.hpp"
#include "frontend/scene_flow.hpp"

void ImageFillController::onEnable() {
  initialFillValue = 0.0f;
  if (fillSlider != nullptr) fillSlider->setFillAmount(0.0f);
  isFilling = true;
  fillStartTime = world().time().time();
}

void ImageFillController::onStart() {
  if (engine::PreferenceStore* prefs = engine::preferences(world()))
    prefs->setInt("ShopFlowState", 0);
}

void ImageFillController::onUpdate() {
  if (!isFilling) return;
  if (fillSlider == nullptr) {
    spdlog::error("ImageFillController on '{}' has no fillSlider; the boot cannot go on",
                  gameObject().name());
    // Ends the run, so the error is logged once per enabling and not on every frame.
    isFilling = false;
    return;
  }
  if (fillSlider->fillAmount() == targetFillValue) return;
  const double elapsed = world().time().time() - fillStartTime;
  // A filling time of zero or less counts as complete, which avoids a division by zero. With 2
  // seconds, 0.5 elapsed gives a share of 0.25.
  const float share = fillingTime > 0.0f ? static_cast<float>(elapsed / fillingTime) : 1.0f;
  fillSlider->setFillAmount(initialFillValue +
                            std::clamp(share, 0.0f, 1.0f) * (targetFillValue - initialFillValue));
  if (elapsed >= fillingTime) {
    fillSlider->setFillAmount(targetFillValue);
    scene_flow::loadScene(world(), Constants::SCENE_TAP_TO_PLAY);
    // Stops later updates from asking for the scene again.
    isFilling = false;
  }
}
