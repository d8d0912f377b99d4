#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "platform/consent.hpp"

class AdController;
class BannerAdScript;
class TopRightBannerAdScript;
class TopLeftBannerAdScript;
class MediumBannerAdScript;
class AdaptiveBannerAdScript;
class InterstitialAdScript;
class RewardedAdScript;
class RewardedInterstitialAdScript;
class AppOpenAdScript;

/// The ad network manager: initialises the network, asks for the player's consent, pre-loads the
/// full-screen formats once the network is ready, and owns one controller per ad format, to which
/// it forwards every load, show, hide and destroy request of the ad facade.
///
/// It registers itself as `Instance` when its object is created (the newest one wins) and leaves
/// the registration when destroyed. The controller references and the test-device ids are set
/// with the scene. The network's initialisation state outlives any manager: once it succeeded, a
/// later manager does not start it again.
class AdmobManagerScript : public engine::Component {
 public:
  static AdmobManagerScript* Instance;

  AdController* adController = nullptr;
  BannerAdScript* bannerAd = nullptr;
  TopRightBannerAdScript* topRightBannerAd = nullptr;
  TopLeftBannerAdScript* topLeftBannerAd = nullptr;
  MediumBannerAdScript* mediumBannerAd = nullptr;
  AdaptiveBannerAdScript* adaptiveBannerAd = nullptr;
  InterstitialAdScript* interstitialAd = nullptr;
  RewardedAdScript* rewardedAd = nullptr;
  RewardedInterstitialAdScript* rewardedInterstitialAd = nullptr;
  AppOpenAdScript* appOpenAd = nullptr;
  /// Set while an interstitial or rewarded ad shows, cleared a moment after it closes; the
  /// app-open placement waits while it is set.
  bool isAdIsShowing = false;
  /// no value: not started (or failed); false: initialising; true: initialised
  static std::optional<bool> _isInitialized;

  /// Test devices: the hashed id of the consent request at start, the two UUID-form ids of the
  /// privacy-options request, and one more hashed id that only the ad requests carry.
  std::string consentTestDeviceHashedId = "2077EF9A63D2B398840261C8221A0C9B";
  std::string privacyTestDeviceId1 = "3f1c2a9e-6b1d-4c8e-9a51-7d2e0b4f6a13";
  std::string privacyTestDeviceId2 = "b8e4d7c2-1a3f-4e6b-8c9d-0f2a5e7b9c41";
  std::string adRequestTestDeviceHashedId = "33BE2250B43518CCDA7DE426D04EE231";

  virtual ~AdmobManagerScript() = default;

  virtual void LoadInterstitialAd();
  virtual void LoadRewardAd();
  virtual void LoadRewardedInterstitialAd();
  virtual void LoadBannerAd();
  virtual void LoadTopRightBannerAd();
  virtual void LoadTopLeftBannerAd();
  virtual void LoadAppOpenAd();
  virtual void LoadMediumBannerAd();
  virtual void LoadAdaptiveBannerAd();
  virtual void ShowInterstitial();
  /// `onReward` runs once the user has earned the reward.
  virtual void ShowRewarded(std::function<void()> onReward);
  virtual void ShowRewardedInterstitial();
  virtual void ShowBannerAd();
  virtual void ShowTopRightBannerAd();
  virtual void ShowTopLeftBannerAd();
  virtual void ShowMediumBannerAd();
  virtual void ShowAdaptiveBannerAd();
  virtual void ShowAppOpenAd();
  virtual void HideBannerAd();
  virtual void HideTopRightBannerAd();
  virtual void HideTopLeftBannerAd();
  virtual void HideMediumBannerAd();
  /// A match starts: an app-open ad held back behind another ad is not shown after it.
  virtual void DropHeldBackAppOpenAd();
  virtual void HideAdaptiveBannerAd();
  virtual void DestroyBannerAd();
  virtual void DestroyTopRightBannerAd();
  virtual void DestroyTopLeftBannerAd();
  virtual void DestroyMediumBannerAd();
  virtual void DestroyAdaptiveBannerAd();
  void PauseAudio();
  void ResumeAudio();

  void InitializeGoogleMobileAds();
  void RequestConcent();
  void OnConsentInfoUpdated(std::optional<platform::FormError> error);
  void ShowPrivacyOptionsForm();
  void AddTestDevicesList();
  /// Clears `isAdIsShowing`; an app-open request held back meanwhile is shown now.
  void ClearAdIsShowing();

  template <class Type>
  static void bind(Type& type) {
    type.field("adController", &AdmobManagerScript::adController)
        .field("bannerAd", &AdmobManagerScript::bannerAd)
        .field("topRightBannerAd", &AdmobManagerScript::topRightBannerAd)
        .field("topLeftBannerAd", &AdmobManagerScript::topLeftBannerAd)
        .field("mediumBannerAd", &AdmobManagerScript::mediumBannerAd)
        .field("adaptiveBannerAd", &AdmobManagerScript::adaptiveBannerAd)
        .field("interstitialAd", &AdmobManagerScript::interstitialAd)
        .field("rewardedAd", &AdmobManagerScript::rewardedAd)
        .field("rewardedInterstitialAd", &AdmobManagerScript::rewardedInterstitialAd)
        .field("appOpenAd", &AdmobManagerScript::appOpenAd)
        .field("consentTestDeviceHashedId", &AdmobManagerScript::consentTestDeviceHashedId)
        .field("privacyTestDeviceId1", &AdmobManagerScript::privacyTestDeviceId1)
        .field("privacyTestDeviceId2", &AdmobManagerScript::privacyTestDeviceId2)
        .field("adRequestTestDeviceHashedId", &AdmobManagerScript::adRequestTestDeviceHashedId)
        .method("ShowPrivacyOptionsForm", &AdmobManagerScript::ShowPrivacyOptionsForm)
        .method("ShowInterstitial", &AdmobManagerScript::ShowInterstitial)
        .method("ShowRewardedInterstitial", &AdmobManagerScript::ShowRewardedInterstitial)
        .method("LoadRewardedInterstitialAd", &AdmobManagerScript::LoadRewardedInterstitialAd);
  }

 protected:
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  void requestConsent(std::vector<std::string> testIds);
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
