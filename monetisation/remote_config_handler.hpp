#pragma once

#include "engine/core/component.hpp"

/// Holds the remote switches that turn each advertisement placement on or off without a new
/// build. The ad facade and the format controllers read the fields directly when they decide.
///
/// The switches and `isTestMode` are authored on the holder's scene object (false when not
/// authored) and hold until a fetched configuration delivers their key; `isInitialized` is
/// written by the fetch handler only.
///
/// The first live holder registers itself as `Instance` when its object is created; a holder
/// created while another is live removes its own object.
class RemoteConfigHandler : public engine::Component {
 public:
  static RemoteConfigHandler* Instance;

  bool BannerAd = false;
  bool InterstitialAd = false;
  bool InterstitialAd_Short = false;
  bool RewardedAd = false;
  bool RewardedInterstitialAd = false;
  bool AppOpenAd = false;
  bool MRECAd = false;
  bool HeavyAds = false;
  bool FromFirstScreen = false;
  bool ExtraOpenApp = false;
  bool ExtraOpenApp_Show3 = false;
  bool isTestMode = false;
  bool isInitialized = false;

  bool CanShowBannerAd() const { return BannerAd; }
  bool CanShowInterstitialAd_Short() const { return InterstitialAd_Short; }
  bool CanShowInterstitialAd() const { return InterstitialAd; }
  bool CanShowRewardedAd() const { return RewardedAd; }
  bool CanShowRewardedInterstitialAd() const { return RewardedInterstitialAd; }
  bool CanShowMRECAd() const { return MRECAd; }
  bool CanShowAppOpenAd() const { return AppOpenAd; }
  bool CanShowHeavyAds() const { return HeavyAds; }
  bool CanShowFromFirstScreen() const { return FromFirstScreen; }
  bool CanShowExtraOpenApp() const { return ExtraOpenApp; }
  bool CanShowExtraOpenApp_Show3() const { return ExtraOpenApp_Show3; }

  /// Scene-file fields and operations, by name (docs/layers.md).
  template <class Type>
  static void bind(Type& type) {
    type.field("BannerAd", &RemoteConfigHandler::BannerAd)
        .field("InterstitialAd", &RemoteConfigHandler::InterstitialAd)
        .field("InterstitialAd_Short", &RemoteConfigHandler::InterstitialAd_Short)
        .field("RewardedAd", &RemoteConfigHandler::RewardedAd)
        .field("RewardedInterstitialAd", &RemoteConfigHandler::RewardedInterstitialAd)
        .field("AppOpenAd", &RemoteConfigHandler::AppOpenAd)
        .field("MRECAd", &RemoteConfigHandler::MRECAd)
        .field("HeavyAds", &RemoteConfigHandler::HeavyAds)
        .field("FromFirstScreen", &RemoteConfigHandler::FromFirstScreen)
        .field("ExtraOpenApp", &RemoteConfigHandler::ExtraOpenApp)
        .field("ExtraOpenApp_Show3", &RemoteConfigHandler::ExtraOpenApp_Show3)
        .field("isTestMode", &RemoteConfigHandler::isTestMode);
  }

 protected:
  void onCreate() override;
  void onDestroy() override;
};
