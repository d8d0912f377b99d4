/*
 * Passes each enabling on to the facade's CheckRateGame, if a facade exists.
 */
#include "monetisation/rate_check_on_show.hpp"

#include "monetisation/ad_controller.hpp"

void RateCheckOnShow::onEnable() {
  if (AdController* facade = AdController::instance) facade->CheckRateGame();
}
