/*
 * Starts the ad network and the consent request, then passes ad requests on to the controller of
 * each format. The start runs in two stages: the network's callback posts to the main-thread
 * queue, and the posted work pre-loads the full-screen ads and records success. The initialisation
 * state is static and so shared between managers, while a weak token tells pending callbacks
 * whether this one still exists. The flag that marks another ad on screen ties the manager to the
 * app-open controller, which reads it before showing.
 */
#include "monetisation/admob_manager_script.hpp"

#include <spdlog/spdlog.h>

#include <exception>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/world.hpp"
#include "monetisation/adaptive_banner_ad_script.hpp"
#include "monetisation/app_open_ad_script.hpp"
#include "monetisation/banner_ad_script.hpp"
#include "monetisation/interstitial_ad_script.hpp"
#include "monetisation/medium_banner_ad_script.hpp"
#include "monetisation/rewarded_ad_script.hpp"
#include "monetisation/rewarded_interstitial_ad_script.hpp"
#include "platform/ad_network.hpp"

AdmobManagerScript* AdmobManagerScript::Instance = nullptr;
std::optional<bool> AdmobManagerScript::_isInitialized;

void AdmobManagerScript::onCreate() { Instance = this; }

// Only the registered manager clears the registration. If a second one was created before the
// first is destroyed, `Instance` already points to the second and must stay.
void AdmobManagerScript::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AdmobManagerScript::onStart() {
  if (platform::AdNetwork* network = platform::AdNetwork::of(world()))
    network->setRaiseAdEventsOnMainThread(true);
  // Neither call waits for the other: consent is requested even when an earlier manager has
  // already started the network and the first call returns at once.
  InitializeGoogleMobileAds();
  RequestConcent();
}

void AdmobManagerScript::InitializeGoogleMobileAds() {
  // Tests for the presence of a value, not for true, so a start still in progress blocks a second
  // one as well as a finished one does.
  if (_isInitialized.has_value()) return;
  platform::AdNetwork* network = platform::AdNetwork::of(world());
  if (network == nullptr) return;
  // Set before the call below, so that a request arriving while the network starts finds the state
  // taken.
  _isInitialized = false;
  spdlog::info("Google Mobile Ads Initializing. ");
  // The callbacks hold a bare `this`, so they carry this weak token too; it expires with the
  // manager, and they must test it before touching a member. The state reset in the expired branch
  // is static and needs no live manager.
  std::weak_ptr<int> alive = alive_;
  network->initialize([this, alive](std::optional<platform::InitializationStatus> status) {
    if (alive.expired()) {
      // The manager went while the network started: a later one may start it again.
      _isInitialized.reset();
      return;
    }
    spdlog::info("Google Mobile Ads initialization complete.");
    // The manager can also go between the post and the run, hence the second test of the token
    // inside the posted work.
    world().mainThreadQueue().post([this, alive, status = std::move(status)] {
      if (alive.expired()) return;
      spdlog::info("Google Mobile Ads is initialized; ads are now requested on the main thread.");
      // No status means failure: the state returns to empty, so a later call to
      // `InitializeGoogleMobileAds` may try again.
      if (!status) {
        spdlog::error("Google Mobile Ads initialization failed.");
        _isInitialized.reset();
        return;
      }
      for (const platform::AdapterStatus& adapter : status->adapters)
        spdlog::info("Adapter {} is {}", adapter.name, platform::adapterStateName(adapter.state));
      // The first missing controller ends the sequence. Without a rewarded controller, for
      // example, the interstitial has been requested but the app-open ad is not; the error is
      // logged here, and the steps after the catch still run, so the network counts as
      // initialised.
      try {
        if (interstitialAd == nullptr) throw std::runtime_error("no interstitial controller");
        interstitialAd->LoadInterstitialAd();
        if (rewardedAd == nullptr) throw std::runtime_error("no rewarded controller");
        rewardedAd->LoadRewardAd();
        if (appOpenAd == nullptr) throw std::runtime_error("no app open controller");
        appOpenAd->LoadAppOpenAd();
      } catch (const std::exception& e) {
        spdlog::error("Error while requesting ads: {}", e.what());
      }
      AddTestDevicesList();
      _isInitialized = true;
    });
  });
}

void AdmobManagerScript::AddTestDevicesList() {
  platform::AdNetwork* network = platform::AdNetwork::of(world());
  if (network == nullptr) return;
  platform::RequestConfiguration configuration;
  configuration.testDeviceIds = {adRequestTestDeviceHashedId, privacyTestDeviceId1,
                                 privacyTestDeviceId2, consentTestDeviceHashedId};
  network->setRequestConfiguration(std::move(configuration));
}

// Shared by the request at start and the privacy-options request, which differ only in the test
// ids they pass. The answer comes back through `OnConsentInfoUpdated`, unless the manager has gone
// by then.
void AdmobManagerScript::requestConsent(std::vector<std::string> testIds) {
  platform::ConsentInformation* consent = platform::ConsentInformation::of(world());
  if (consent == nullptr) return;
  platform::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  parameters.debugGeography = platform::DebugGeography::EEA;
  parameters.testDeviceHashedIds = std::move(testIds);
  std::weak_ptr<int> alive = alive_;
  consent->update(parameters, [this, alive](std::optional<platform::FormError> error) {
    if (!alive.expired()) OnConsentInfoUpdated(std::move(error));
  });
}

void AdmobManagerScript::RequestConcent() { requestConsent({consentTestDeviceHashedId}); }

// An error ends the flow here, so no form is loaded after a failed update.
void AdmobManagerScript::OnConsentInfoUpdated(std::optional<platform::FormError> error) {
  if (error) {
    spdlog::error("{}", error->message);
    return;
  }
  platform::ConsentInformation* consent = platform::ConsentInformation::of(world());
  if (consent == nullptr) return;
  // This callback captures nothing of the manager, so it needs no token.
  consent->loadAndShowConsentFormIfRequired([](std::optional<platform::FormError> formError) {
    if (formError) spdlog::error("{}", formError->message);
  });
}

void AdmobManagerScript::ShowPrivacyOptionsForm() {
  spdlog::info("Showing privacy options form.");
  // The reset has to come before the new request, so that the update starts from a cleared consent
  // state and the form can be required again.
  if (platform::ConsentInformation* consent = platform::ConsentInformation::of(world()))
    consent->reset();
  requestConsent({privacyTestDeviceId1, privacyTestDeviceId2});
}

void AdmobManagerScript::ClearAdIsShowing() {
  // Cleared first because `ShowAppOpenAd` reads this flag and would otherwise hold the ad back
  // once more.
  isAdIsShowing = false;
  if (appOpenAd != nullptr && appOpenAd->heldBack()) appOpenAd->ShowAppOpenAd();
}

void AdmobManagerScript::DropHeldBackAppOpenAd() {
  if (appOpenAd != nullptr) appOpenAd->DropHeldBack();
}

void AdmobManagerScript::PauseAudio() { engine::AudioListener::setPaused(world(), true); }
void AdmobManagerScript::ResumeAudio() { engine::AudioListener::setPaused(world(), false); }

// The forwarders from here on use their controller without a null test, so the scene must have set
// the reference before one is called.
void AdmobManagerScript::LoadInterstitialAd() { interstitialAd->LoadInterstitialAd(); }
void AdmobManagerScript::LoadRewardAd() { rewardedAd->LoadRewardAd(); }
void AdmobManagerScript::LoadRewardedInterstitialAd() {
  rewardedInterstitialAd->LoadRewardedInterstitialAd();
}
void AdmobManagerScript::LoadBannerAd() { bannerAd->LoadBannerAd(); }
void AdmobManagerScript::LoadTopRightBannerAd() { topRightBannerAd->LoadBannerAd(); }
void AdmobManagerScript::LoadTopLeftBannerAd() { topLeftBannerAd->LoadBannerAd(); }
void AdmobManagerScript::LoadAppOpenAd() { appOpenAd->LoadAppOpenAd(); }
void AdmobManagerScript::LoadMediumBannerAd() { mediumBannerAd->LoadMediumBannerAd(); }
// The adaptive banner has a single request that both loads and shows, so this and
// `ShowAdaptiveBannerAd` do the same.
void AdmobManagerScript::LoadAdaptiveBannerAd() { adaptiveBannerAd->RequestAdaptiveBanner(); }
void AdmobManagerScript::ShowInterstitial() { interstitialAd->ShowInterstitialAd(); }
void AdmobManagerScript::ShowRewarded(std::function<void()> onReward) {
  rewardedAd->ShowRewardAd(std::move(onReward));
}
void AdmobManagerScript::ShowRewardedInterstitial() {
  rewardedInterstitialAd->ShowRewardedInterstitialAd();
}
void AdmobManagerScript::ShowBannerAd() { bannerAd->ShowBanner(); }
void AdmobManagerScript::ShowTopRightBannerAd() { topRightBannerAd->ShowBanner(); }
void AdmobManagerScript::ShowTopLeftBannerAd() { topLeftBannerAd->ShowBanner(); }
void AdmobManagerScript::ShowMediumBannerAd() { mediumBannerAd->ShowMediumBanner(); }
void AdmobManagerScript::ShowAdaptiveBannerAd() { adaptiveBannerAd->RequestAdaptiveBanner(); }
void AdmobManagerScript::ShowAppOpenAd() { appOpenAd->ShowAppOpenAd(); }
void AdmobManagerScript::HideBannerAd() { bannerAd->HideBannerAd(); }
void AdmobManagerScript::HideTopRightBannerAd() { topRightBannerAd->HideBannerAd(); }
void AdmobManagerScript::HideTopLeftBannerAd() { topLeftBannerAd->HideBannerAd(); }
void AdmobManagerScript::HideMediumBannerAd() { mediumBannerAd->HideMediumBannerAd(); }
void AdmobManagerScript::HideAdaptiveBannerAd() { adaptiveBannerAd->HideAdaptiveBanner(); }
void AdmobManagerScript::DestroyBannerAd() { bannerAd->DestroyBannerAd(); }
void AdmobManagerScript::DestroyTopRightBannerAd() { topRightBannerAd->DestroyBannerAd(); }
void AdmobManagerScript::DestroyTopLeftBannerAd() { topLeftBannerAd->DestroyBannerAd(); }
void AdmobManagerScript::DestroyMediumBannerAd() { mediumBannerAd->DestroyMediumBannerAd(); }
void AdmobManagerScript::DestroyAdaptiveBannerAd() { adaptiveBannerAd->DestroyAdaptiveBanner(); }
