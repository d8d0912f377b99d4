#pragma once

#include "engine/core/component.hpp"

/// The rate-the-game pop-up, as the ad facade reaches it through its `rateScript` reference.
/// The pop-up itself derives from this.
class RateScript : public engine::Component {
 public:
  /// Opens the pop-up when its schedule says so.
  virtual void CheckRateToShow() = 0;
};
