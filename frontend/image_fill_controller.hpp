#pragma once

#include "engine/core/component.hpp"

namespace engine {
class Image;
}

/// The boot loading bar. Each time it is enabled it empties the bar and fills it over
/// `fillingTime` of scaled game time; when full it asks for the "TaptoPlay" scene. The ad facade
/// enables it at boot, at once or once the privacy page has been accepted. The fields are set
/// with the scene.
class ImageFillController : public engine::Component {
 public:
  /// the bar; required
  engine::Image* fillSlider = nullptr;
  /// fill at the end, 0..1
  float targetFillValue = 1.0f;
  /// seconds of scaled game time from empty to `targetFillValue`
  float fillingTime = 2.0f;

  template <class Type>
  static void bind(Type& type) {
    type.field("fillSlider", &ImageFillController::fillSlider)
        .field("targetFillValue", &ImageFillController::targetFillValue)
        .field("fillingTime", &ImageFillController::fillingTime);
  }

 protected:
  void onEnable() override;
  void onStart() override;
  void onUpdate() override;

 private:
  float initialFillValue = 0.0f;
  /// scaled game time at which filling began, seconds
  double fillStartTime = 0.0;
  bool isFilling = false;
};
