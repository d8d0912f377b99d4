/*
 * Clears leftover advertisements through AdController when the component starts.
 */
#include "frontend/match_ad_placements.hpp"

#include "monetisation/ad_controller.hpp"

void MatchAdPlacements::onStart() {
  AdController::HideMediumBannerAd();
  AdController::DropHeldBackAppOpenAd();
}
