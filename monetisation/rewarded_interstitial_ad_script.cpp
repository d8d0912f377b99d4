/*
 * Loads one rewarded interstitial, holds it in _rewardedInterstitialAd and shows it when asked.
 * The load result is stored and given its handlers directly in the callback, without the queue
 * that RewardedAdScript uses. The event handlers only log, so after a show the used ad stays held
 * until the next load destroys it.
 */
#include "monetisation/rewarded_interstitial_ad_script.hpp"

#include <spdlog/spdlog.h>

#include "monetisation/ad_controller.hpp"

void RewardedInterstitialAdScript::LoadRewardedInterstitialAd() {
  // The old ad goes before the new request, so with no network, or when a lone load fails, the
  // pointer is null and a show stops at its readiness check.
  if (_rewardedInterstitialAd != nullptr) {
    spdlog::info("Destroying rewarded interstitial ad.");
    _rewardedInterstitialAd->destroy();
    _rewardedInterstitialAd = nullptr;
  }
  spdlog::info("Loading rewarded interstitial ad.");
  const std::string id = chooseId(&AdController::adMobRewardedInterstitialTestId,
                                  &AdController::adMobRewardedInterstitialId);
  platform::AdNetwork* net = network();
  if (net == nullptr) return;
  net->loadFullScreen(
      platform::AdFormat::RewardedInterstitial, id, request(),
      guarded([this](std::shared_ptr<platform::FullScreenAd> ad,
                     std::optional<platform::AdError> error) {
        if (error) {
          spdlog::error("Rewarded interstitial ad failed to load an ad with error : {}",
                        error->toString());
          return;
        }
        if (ad == nullptr) {
          spdlog::error(
              "Unexpected error: Rewarded interstitial load event fired with null ad and null "
              "error.");
          return;
        }
        spdlog::info("Rewarded interstitial ad loaded with response : {}", ad->responseInfo());
        _rewardedInterstitialAd = ad;
        registerHandlers(ad);
      }));
}

void RewardedInterstitialAdScript::ShowRewardedInterstitialAd() {
  if (_rewardedInterstitialAd == nullptr || !_rewardedInterstitialAd->canShow()) {
    spdlog::error("Rewarded interstitial ad is not ready yet.");
    return;
  }
  // The reward reaches the game only through adController; without one it is logged and nothing is
  // credited.
  _rewardedInterstitialAd->show(guarded([this](platform::AdReward reward) {
    spdlog::info("Rewarded interstitial ad rewarded : {}", reward.amount);
    if (adController != nullptr) adController->OnRewardSuccessfull();
  }));
}

void RewardedInterstitialAdScript::LogResponseRewardedInterstitialInfo() {
  if (_rewardedInterstitialAd != nullptr)
    spdlog::info("{}", _rewardedInterstitialAd->responseInfo());
}

void RewardedInterstitialAdScript::registerHandlers(
    const std::shared_ptr<platform::FullScreenAd>& ad) {
  platform::AdEvents& e = ad->events;
  // These handlers capture nothing from the component, so unlike the load and reward callbacks
  // they are not wrapped in guarded. One that starts to use a member needs the same wrapper.
  e.paid = [](platform::AdValue value) {
    spdlog::info("Rewarded interstitial ad paid {} {}.", value.valueMicros, value.currencyCode);
  };
  e.impression = [] { spdlog::info("Rewarded interstitial ad recorded an impression."); };
  e.clicked = [] { spdlog::info("Rewarded interstitial ad was clicked."); };
  e.opened = [] { spdlog::info("Rewarded interstitial ad full screen content opened."); };
  e.closed = [] { spdlog::info("Rewarded interstitial ad full screen content closed."); };
  e.failedToOpen = [](platform::AdError error) {
    spdlog::error("Rewarded interstitial ad failed to open full screen content with error : {}",
                  error.toString());
  };
}
