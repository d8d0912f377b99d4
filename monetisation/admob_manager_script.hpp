#pragma once

#include <functional>

#include "engine/core/component.hpp"

/// The ad network manager: the one object that talks to the ad network as a whole and owns one
/// controller per ad format, to which it forwards every load, show, hide and destroy request of
/// the ad facade.
///
/// This is the face the facade sees; the network's own implementation derives from it. A
/// manager registers itself as `Instance` when its object is created (the newest one wins) and
/// leaves the registration when destroyed; a subclass that overrides onCreate or onDestroy calls
/// these first. With no manager registered, the facade's placements do nothing.
class AdmobManagerScript : public engine::Component {
 public:
  static AdmobManagerScript* Instance;

  virtual void LoadInterstitialAd() = 0;
  virtual void LoadRewardAd() = 0;
  virtual void LoadRewardedInterstitialAd() = 0;
  virtual void LoadBannerAd() = 0;
  virtual void LoadTopRightBannerAd() = 0;
  virtual void LoadTopLeftBannerAd() = 0;
  virtual void LoadAppOpenAd() = 0;
  virtual void LoadMediumBannerAd() = 0;
  virtual void LoadAdaptiveBannerAd() = 0;
  virtual void ShowInterstitial() = 0;
  /// `onReward` runs once the user has earned the reward.
  virtual void ShowRewarded(std::function<void()> onReward) = 0;
  virtual void ShowRewardedInterstitial() = 0;
  virtual void ShowBannerAd() = 0;
  virtual void ShowTopRightBannerAd() = 0;
  virtual void ShowTopLeftBannerAd() = 0;
  virtual void ShowMediumBannerAd() = 0;
  virtual void ShowAppOpenAd() = 0;
  virtual void HideBannerAd() = 0;
  virtual void HideTopRightBannerAd() = 0;
  virtual void HideTopLeftBannerAd() = 0;
  virtual void HideMediumBannerAd() = 0;
  virtual void HideAdaptiveBannerAd() = 0;
  virtual void DestroyBannerAd() = 0;
  virtual void DestroyTopRightBannerAd() = 0;
  virtual void DestroyTopLeftBannerAd() = 0;
  virtual void DestroyMediumBannerAd() = 0;
  virtual void DestroyAdaptiveBannerAd() = 0;

 protected:
  void onCreate() override;
  void onDestroy() override;
};
