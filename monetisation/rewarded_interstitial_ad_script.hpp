#pragma once

#include <memory>

#include "monetisation/ad_unit_script.hpp"

/// The rewarded interstitial: loaded only on an explicit request, shown with a reward that
/// credits the stored score through the facade. Its handlers run where the network delivers
/// them (on the main thread); it neither pauses audio nor reloads by itself.
class RewardedInterstitialAdScript : public AdUnitScript {
 public:
  std::shared_ptr<platform::FullScreenAd> _rewardedInterstitialAd;

  void LoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  void LogResponseRewardedInterstitialInfo();

 private:
  void registerHandlers(const std::shared_ptr<platform::FullScreenAd>& ad);
};
