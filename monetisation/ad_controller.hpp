#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "platform/app_state_notifier.hpp"

namespace engine {
class GameObject;
}

class RateScript;
class ShareManager;

/// The one entry point through which the game asks for advertisements, sharing, rating, the
/// first-launch privacy step and the reward credit. It never shows anything itself.
///
/// Visible placements check, in order, that the network is reachable, that the placement's
/// remote switch is on and that an ad network manager is registered, and then forward; a
/// failed check does nothing, silently. Loads, hides and destroys check only the manager.
/// Every request is fire-and-forget, so callers work the same when no advertisement shows.
///
/// The public fields are settings authored on the facade's scene object; the ad-unit ids start
/// from the deployment settings (the ad network's sample units unless the settings file says
/// otherwise), and the format controllers read `useTestAds` and their id at every load.
/// `instance` is set when the facade first runs, so callers that may run earlier test it.
class AdController : public engine::Component {
 public:
  static AdController* instance;

  /// The boot loading bar (an ImageFillController); enabling it starts the fill and, when
  /// full, the next scene.
  engine::Component* LoadingPanel = nullptr;
  RateScript* rateScript = nullptr;
  ShareManager* shareManager = nullptr;
  std::string gameTitle = "Game Name";
  bool isPortraitGame = false;
  std::string moreGamesUrl;

  std::string appOpenId;
  std::string adMobInterstitialId;
  std::string adMobRewardedInterstitialId;
  std::string adMobBannerId;
  std::string adMobTopRightBannerId;
  std::string adMobTopLeftBannerId;
  std::string adMobMediumBannerId;
  std::string adMobAdaptiveBannerId;
  std::string adMobCollapsibleBannerId;
  std::string adMobRewardId;
  std::string nativeAdId;

  std::string appOpenIdIOS;
  std::string adMobInterstitialIdIOS;
  std::string adMobRewardedInterstitialIdIOS;
  std::string adMobBannerIdIOS;
  std::string adMobMediumBannerIdIOS;
  std::string adMobAdaptiveBannerIdIOS;
  std::string adMobTopRightBannerIdIOS;
  std::string adMobCollapsibleBannerIdIOS;
  std::string adMobRewardIdIOS;
  std::string nativeAdIdIOS;

  bool useTestAds = true;

  std::string appOpenTestId;
  std::string adMobInterstitialTestId;
  std::string adMobRewardedInterstitialTestId;
  std::string adMobBannerTestId;
  std::string adMobMediumBannerTestId;
  std::string adMobAdaptiveBannerTestId;
  std::string adMobTopRightBannerTestId;
  std::string adMobCollapsibleBannerTestId;
  std::string adMobRewardTestId;
  std::string nativeAdTestId;

  int rewardType = 0;
  static bool crossPromotionShown;
  /// The first-launch privacy page: a panel with the policy link and a continue button.
  engine::GameObject* privacyPage = nullptr;

  AdController();

  /// The ad-unit id fields by name, in declared order; the deployment settings use the same
  /// names.
  static const std::vector<std::pair<const char*, std::string AdController::*>>& adUnitIdFields();

  void ShowAppOpenAd();
  static void ShowInterstitial();
  static void ShowTopRightBanner();
  static void ShowTopLeftBanner();
  static void ShowMediumBannerAd();
  static void ShowRewardedInterstitialAd();
  static void ShowRewardOnClick();
  /// `onReward` runs once the user has earned the reward.
  static void ShowRewardAd(std::function<void()> onReward);
  static void CallBackRewardedAd();

  static void ShowTopBanners();
  static void HideTopBanners();
  static void LoadTopBanners();
  static void DestroyBanners();

  static void LoadInterstitial();
  static void LoadRewardedAd();
  static void LoadBanner();
  static void ShowBanner();
  static void HideBanner();
  static void DestroyBanner();
  static void LoadTopRightBanner();
  static void HideTopRightBanner();
  static void DestroyTopRightBanner();
  static void LoadTopLeftBanner();
  static void HideTopLeftBanner();
  static void DestroyTopLeftBanner();
  static void LoadMediumBannerAd();
  static void HideMediumBannerAd();
  static void DestroyMediumBannerAd();
  /// A match starts: an app-open ad waiting behind another ad is not shown after it.
  static void DropHeldBackAppOpenAd();
  static void LoadAdaptiveBannerAd();
  void HideAdaptiveBannerAd();
  void DestroyAdaptiveBannerAd();
  void RequestAppOpen();
  static void LoadRewardedInterstitialAd();

  void ShowTopRightBannerAd();
  void HideTopRightBannerAd();
  void LoadCollapsibleBannerAd();

  void CheckRateGame();
  void ShowCrossPromotionAd();
  void ShareText(std::string text);
  void ShareScreenshot();
  void ShareTextAndURL(std::string text, std::string url);
  void ShareTextAndURLToWhatsApp(std::string text, std::string url);
  void ShareURL(std::string url);
  void MoreGames();
  void PrivacyPolicy();

  /// The privacy page's continue button.
  void OnContinueWithPrivacyPolicy();
  /// The rewarded interstitial controller reports a completed ad: "totalscore" + 200.
  void OnRewardSuccessfull();
  /// Coming back to the foreground offers an app-open ad (with its checks).
  void OnAppStateChanged(platform::AppState state);
  void OnApplicationPause(bool paused);

  /// Lets scene buttons, which call members, reach the static operations.
  template <void (*Operation)()>
  void callStatic() {
    Operation();
  }

  /// The loading bar a scene's "LoadingPanel" names: the component registered as
  /// "ImageFillController" on that object (a front-end component, found by its registered name,
  /// so that this layer needs no more of it than enabling). Throws when the object has none.
  static engine::Component* loadingBarOn(engine::GameObject* object);

  template <class Type>
  static void bind(Type& type) {
    type.template property<engine::GameObject*>(
            "LoadingPanel",
            [](AdController& c, engine::GameObject* o) { c.LoadingPanel = loadingBarOn(o); })
        .field("rateScript", &AdController::rateScript)
        .field("shareManager", &AdController::shareManager)
        .field("gameTitle", &AdController::gameTitle)
        .field("isPortraitGame", &AdController::isPortraitGame)
        .field("moreGamesUrl", &AdController::moreGamesUrl)
        .field("useTestAds", &AdController::useTestAds)
        .field("rewardType", &AdController::rewardType)
        .field("privacyPage", &AdController::privacyPage);
    for (const auto& [name, member] : AdController::adUnitIdFields()) type.field(name, member);

    type.method("ShowAppOpenAd", &AdController::ShowAppOpenAd)
        .method("ShowInterstitial", &AdController::callStatic<&AdController::ShowInterstitial>)
        .method("ShowTopRightBanner", &AdController::callStatic<&AdController::ShowTopRightBanner>)
        .method("ShowTopLeftBanner", &AdController::callStatic<&AdController::ShowTopLeftBanner>)
        .method("ShowMediumBannerAd", &AdController::callStatic<&AdController::ShowMediumBannerAd>)
        .method("ShowRewardedInterstitialAd",
                &AdController::callStatic<&AdController::ShowRewardedInterstitialAd>)
        .method("ShowRewardOnClick", &AdController::callStatic<&AdController::ShowRewardOnClick>)
        .method("CallBackRewardedAd", &AdController::callStatic<&AdController::CallBackRewardedAd>)
        .method("ShowTopBanners", &AdController::callStatic<&AdController::ShowTopBanners>)
        .method("HideTopBanners", &AdController::callStatic<&AdController::HideTopBanners>)
        .method("LoadTopBanners", &AdController::callStatic<&AdController::LoadTopBanners>)
        .method("DestroyBanners", &AdController::callStatic<&AdController::DestroyBanners>)
        .method("LoadInterstitial", &AdController::callStatic<&AdController::LoadInterstitial>)
        .method("LoadRewardedAd", &AdController::callStatic<&AdController::LoadRewardedAd>)
        .method("LoadBanner", &AdController::callStatic<&AdController::LoadBanner>)
        .method("ShowBanner", &AdController::callStatic<&AdController::ShowBanner>)
        .method("HideBanner", &AdController::callStatic<&AdController::HideBanner>)
        .method("DestroyBanner", &AdController::callStatic<&AdController::DestroyBanner>)
        .method("LoadTopRightBanner", &AdController::callStatic<&AdController::LoadTopRightBanner>)
        .method("HideTopRightBanner", &AdController::callStatic<&AdController::HideTopRightBanner>)
        .method("DestroyTopRightBanner",
                &AdController::callStatic<&AdController::DestroyTopRightBanner>)
        .method("LoadTopLeftBanner", &AdController::callStatic<&AdController::LoadTopLeftBanner>)
        .method("HideTopLeftBanner", &AdController::callStatic<&AdController::HideTopLeftBanner>)
        .method("DestroyTopLeftBanner",
                &AdController::callStatic<&AdController::DestroyTopLeftBanner>)
        .method("LoadMediumBannerAd", &AdController::callStatic<&AdController::LoadMediumBannerAd>)
        .method("HideMediumBannerAd", &AdController::callStatic<&AdController::HideMediumBannerAd>)
        .method("DestroyMediumBannerAd",
                &AdController::callStatic<&AdController::DestroyMediumBannerAd>)
        .method("LoadAdaptiveBannerAd",
                &AdController::callStatic<&AdController::LoadAdaptiveBannerAd>)
        .method("HideAdaptiveBannerAd", &AdController::HideAdaptiveBannerAd)
        .method("DestroyAdaptiveBannerAd", &AdController::DestroyAdaptiveBannerAd)
        .method("RequestAppOpen", &AdController::RequestAppOpen)
        .method("LoadRewardedInterstitialAd",
                &AdController::callStatic<&AdController::LoadRewardedInterstitialAd>)
        .method("ShowTopRightBannerAd", &AdController::ShowTopRightBannerAd)
        .method("HideTopRightBannerAd", &AdController::HideTopRightBannerAd)
        .method("LoadCollapsibleBannerAd", &AdController::LoadCollapsibleBannerAd)
        .method("CheckRateGame", &AdController::CheckRateGame)
        .method("ShowCrossPromotionAd", &AdController::ShowCrossPromotionAd)
        .method("ShareText", &AdController::ShareText)
        .method("ShareScreenshot", &AdController::ShareScreenshot)
        .method("ShareURL", &AdController::ShareURL)
        .method("MoreGames", &AdController::MoreGames)
        .method("PrivacyPolicy", &AdController::PrivacyPolicy)
        .method("OnContinueWithPrivacyPolicy", &AdController::OnContinueWithPrivacyPolicy)
        .method("OnRewardSuccessfull", &AdController::OnRewardSuccessfull);
  }

 protected:
  void onStart() override;
  void onDestroy() override;

 private:
  void enableLoadingPanel();

  platform::AppStateNotifier* notifier_ = nullptr;
  platform::AppStateNotifier::Subscription stateSubscription_ = 0;
  platform::AppStateNotifier::Subscription pauseSubscription_ = 0;
};
