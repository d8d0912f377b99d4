#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/component.hpp"

namespace platform {
class OnlineServices;
}

/// Holds the remote switches that turn each advertisement placement on or off without a new
/// build. The ad facade and the format controllers read the fields directly when they decide.
///
/// The switches and `isTestMode` are authored on the holder's scene object (false when not
/// authored) and hold until a fetched configuration delivers their key; `isInitialized` is
/// written by the fetch handler only.
///
/// The first live holder registers itself as `Instance` when its object is created; a holder
/// created while another is live removes its own object, but its initialisation chain still
/// runs. The chain, begun when the object is created: start the services core, sign in
/// anonymously (each skipped when already done), subscribe `ApplyRemoteConfig` to completed
/// switch fetches, fetch. A failing step ends the chain with one logged error; the switches
/// keep their authored values and nothing is retried. The object's destruction unsubscribes.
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

  /// The key's boolean in the current fetched configuration, or `defaultVal` without the key.
  bool LoadKeyValue(bool defaultVal, std::string_view keyName) const;
  /// Completed-fetch handler: every switch whose key was delivered takes its value (unless in
  /// test mode), in key order; then `isInitialized`.
  void ApplyRemoteConfig();

  /// The chain's steps; each calls `next` when it completes and logs and stops when it fails.
  void InitializeServices(std::function<void()> next);
  void SignInAnonymously(std::function<void()> next);
  void FetchConfigsAsync();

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

 private:
  // Shared with the chain's pending steps, which outlive a holder that removed itself.
  struct Chain {
    RemoteConfigHandler* holder = nullptr;
    platform::OnlineServices* services = nullptr;
  };
  using ChainPtr = std::shared_ptr<Chain>;
  static void initializeStep(const ChainPtr& chain, std::function<void()> next);
  static void signInStep(const ChainPtr& chain, std::function<void()> next);
  static void fetchStep(const ChainPtr& chain);

  std::shared_ptr<Chain> chain_;
  int subscription_ = 0;
};
