#include "monetisation/monetisation_registration.hpp"

#include <stdexcept>

#include "engine/scene/component_registry.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/button.hpp"
#include "monetisation/ad_controller.hpp"
#include "monetisation/ad_overlay.hpp"
#include "monetisation/adaptive_banner_ad_script.hpp"
#include "monetisation/admob_manager.hpp"
#include "monetisation/admob_manager_script.hpp"
#include "monetisation/app_open_ad_script.hpp"
#include "monetisation/banner_ad_script.hpp"
#include "monetisation/call_backs_controller.hpp"
#include "monetisation/consent_form_view.hpp"
#include "monetisation/cross_promotion_call.hpp"
#include "monetisation/firebase_manager.hpp"
#include "monetisation/interstitial_ad_script.hpp"
#include "monetisation/medium_banner_ad_script.hpp"
#include "monetisation/native_share_button.hpp"
#include "monetisation/rate_check_on_show.hpp"
#include "monetisation/rate_script.hpp"
#include "monetisation/remote_config_handler.hpp"
#include "monetisation/rewarded_ad_script.hpp"
#include "monetisation/rewarded_interstitial_ad_script.hpp"
#include "monetisation/rewards_handler.hpp"
#include "monetisation/share_manager.hpp"
#include "monetisation/show_consent_form.hpp"

namespace {

// The loading bar is a front-end component; it is found on the referenced object by the name
// it is registered under, so the facade needs no more of it than enabling.
constexpr const char* kLoadingBarType = "ImageFillController";

engine::Component* loadingBarOn(engine::GameObject* object) {
  if (object == nullptr) return nullptr;
  for (const auto& c : object->components()) {
    if (!c->typeName().empty() && c->typeName() == kLoadingBarType) return c.get();
  }
  throw std::runtime_error("object '" + object->name() + "' carries no " + kLoadingBarType);
}

void registerAdController(engine::ComponentRegistry& registry) {
  auto type = registry.add<AdController>("AdController");
  type.property<engine::GameObject*>(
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

void registerRemoteConfigHandler(engine::ComponentRegistry& registry) {
  registry.add<RemoteConfigHandler>("RemoteConfigHandler")
      .field("BannerAd", &RemoteConfigHandler::BannerAd)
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

void registerFirebaseManager(engine::ComponentRegistry& registry) {
  registry.add<FirebaseManager>("FirebaseManager")
      .field("displayText", &FirebaseManager::displayText)
      .field("levelUpCharacter", &FirebaseManager::levelUpCharacter)
      .field("snakeKilledEvent", &FirebaseManager::snakeKilledEvent)
      .field("snakeEventWord", &FirebaseManager::snakeEventWord)
      .method("FetchData", &FirebaseManager::FetchData)
      .method("DisplayData", &FirebaseManager::DisplayData)
      .method("DisplayAllKeys", &FirebaseManager::DisplayAllKeys)
      .method("CallLfEvent", &FirebaseManager::CallLfEvent)
      .method("CallSnakeKilledEvent", &FirebaseManager::CallSnakeKilledEvent)
      .method("CallRemoteConfigEvent", &FirebaseManager::CallRemoteConfigEvent);
}

void registerAdNetworkManager(engine::ComponentRegistry& registry) {
  registry.add<AdmobManagerScript>("AdmobManagerScript")
      .field("adController", &AdmobManagerScript::adController)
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

  registry.add<BannerAdScript>("BannerAdScript");
  registry.add<TopLeftBannerAdScript>("TopLeftBannerAdScript");
  registry.add<TopRightBannerAdScript>("TopRightBannerAdScript");
  registry.add<MediumBannerAdScript>("MediumBannerAdScript");
  registry.add<AdaptiveBannerAdScript>("AdaptiveBannerAdScript");
  registry.add<InterstitialAdScript>("InterstitialAdScript");
  registry.add<RewardedAdScript>("RewardedAdScript")
      .field("rewardVideoNotAvailablePopUp", &RewardedAdScript::rewardVideoNotAvailablePopUp)
      .method("HideRewardVideoNotAvailablePopUp",
              &RewardedAdScript::HideRewardVideoNotAvailablePopUp);
  registry.add<RewardedInterstitialAdScript>("RewardedInterstitialAdScript");
  registry.add<AppOpenAdScript>("AppOpenAdScript");
  registry.add<AdmobManager>("AdmobManager")
      .field("rewardVideoNotAvailablePopUp", &AdmobManager::rewardVideoNotAvailablePopUp)
      .method("DestroyCollapsibleBanners", &AdmobManager::DestroyCollapsibleBanners);
  registry.add<ShowConsentForm>("ShowConsentForm")
      .field("_privacyButton", &ShowConsentForm::_privacyButton)
      .method("ShowPrivacyOptionsForm", &ShowConsentForm::ShowPrivacyOptionsForm)
      .method("UpdatePrivacyButton", &ShowConsentForm::UpdatePrivacyButton);
  registry.add<AdOverlay>("AdOverlay").field("clearance", &AdOverlay::clearance);
  registry.add<ConsentFormView>("ConsentFormView");
}

void registerShareRateAndRewards(engine::ComponentRegistry& registry) {
  registry.add<NativeShareButton>("NativeShareButton")
      .method("ShareScreenshot", &NativeShareButton::ShareScreenshot)
      .method("ShareTextAndURL", &NativeShareButton::ShareTextAndURL)
      .method("ShareWatsappOnly", &NativeShareButton::ShareWatsappOnly);
  registry.add<ShareManager>("ShareManager")
      .field("whatsAppOnlyText", &ShareManager::whatsAppOnlyText)
      .field("highScoreText", &ShareManager::highScoreText)
      .method("ShareScreenshot", &ShareManager::ShareScreenshot)
      .method("ShareWatsAppOnly", &ShareManager::ShareWatsAppOnly)
      .method("ShareTxtWithUrl", &ShareManager::ShareTxtWithUrl)
      .method("ShareURL", &ShareManager::ShareURL)
      .method("ShareText", &ShareManager::ShareText);
  registry.add<RateScript>("RateScript")
      .field("ratePopUp", &RateScript::ratePopUp)
      .field("stars", &RateScript::stars)
      .field("rateBg", &RateScript::rateBg)
      .field("rating", &RateScript::rating)
      .field("urlToOpen", &RateScript::urlToOpen)
      .method("CheckRateToShow", &RateScript::CheckRateToShow)
      .method("ShowRate", &RateScript::ShowRate)
      .method("CloseRate", &RateScript::CloseRate)
      .method("RateGame", &RateScript::RateGame)
      .method("OnSubmitRating", &RateScript::OnSubmitRating);
  registry.add<RateCheckOnShow>("RateCheckOnShow");
  registry.add<RewardsHandler>("RewardsHandler")
      .field("channelUrl", &RewardsHandler::channelUrl)
      .method("OnYoutubeSubscribe", &RewardsHandler::OnYoutubeSubscribe)
      .method("AssignCoinsWithDelay", &RewardsHandler::AssignCoinsWithDelay)
      .method("OnWatchVideoForCoins", &RewardsHandler::OnWatchVideoForCoins);
  registry.add<CrossPromotionCall>("CrossPromotionCall")
      .method("ShowCrossPromotionAd", &CrossPromotionCall::ShowCrossPromotionAd);
  registry.add<CallBacksController>("CallBacksController")
      .method("CallBackVideoWatched", &CallBacksController::CallBackVideoWatched);
}

}  // namespace

void registerMonetisationComponents(engine::ComponentRegistry& registry) {
  registerAdController(registry);
  registerRemoteConfigHandler(registry);
  registerFirebaseManager(registry);
  registerAdNetworkManager(registry);
  registerShareRateAndRewards(registry);
}
