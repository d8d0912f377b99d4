#pragma once

#include "engine/core/component.hpp"

/// Asks the ad facade's rate check (CheckRateGame) each time its object is shown; the result
/// menus carry it, so the rate pop-up's schedule counts the matches played to the end.
class RateCheckOnShow : public engine::Component {
 protected:
  void onEnable() override;
};
