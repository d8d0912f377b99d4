/*
 * Gives the game one place to call for ads, rewards, rating, sharing and links, and forwards those
 * calls to the managers that do the work. The object registers itself as `instance` on start,
 * survives scene changes and starts the boot: privacy page first, loading bar after consent. Ad
 * calls pass through small gates that quietly drop a call when a condition fails, so callers get
 * no result back. Because the facade outlives its scenes, references to scene objects are looked
 * up in the world before use.
 */
#include "monetisation/ad_controller.hpp"

#include <spdlog/spdlog.h>

#include <limits>
#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "monetisation/admob_manager.hpp"
#include "monetisation/admob_manager_script.hpp"
#include "monetisation/rate_script.hpp"
#include "monetisation/remote_config_handler.hpp"
#include "monetisation/share_manager.hpp"
#include "notices/link_or_notice.hpp"
#include "platform/platform_services.hpp"

// Set in onStart and cleared in onDestroy, so it is null before the facade has started and after
// it has gone.
AdController* AdController::instance = nullptr;
bool AdController::crossPromotionShown = false;

namespace {

// Holds the text "true" once the player has accepted; any other value, or none, counts as not
// accepted.
constexpr const char* kPrivacyKey = "privacyPolicyConfirmed";
constexpr const char* kScoreKey = "totalscore";
constexpr int kRewardScore = 200;

bool reachable() { return platform::isReachable(platform::services().network->reachability()); }

// Takes a pointer to member, so one function can test whichever switch the caller names. With no
// configuration object present the switch counts as off, and the placement is not shown.
bool switchOn(bool RemoteConfigHandler::*field) {
  const RemoteConfigHandler* holder = RemoteConfigHandler::Instance;
  return holder != nullptr && holder->*field;
}

// The manager gate: the forward runs only when a manager is registered.
template <class Forward>
void toManager(Forward forward) {
  // The forward runs before this returns, so callers may pass lambdas that capture their locals by
  // reference.
  if (AdmobManagerScript* manager = AdmobManagerScript::Instance) forward(*manager);
}

// A visible placement: network, then its switch, then the manager; the first that fails ends it.
template <class Forward>
void placement(bool RemoteConfigHandler::*field, Forward forward) {
  if (!reachable()) return;
  if (!switchOn(field)) return;
  toManager(forward);
}

template <class Forward>
void toSecondary(Forward forward) {
  // The same gate for the other manager class, AdmobManager, which has an `instance` of its own.
  // The network and the switches are not consulted here.
  if (AdmobManager* manager = AdmobManager::instance) forward(*manager);
}

// The facade outlives the scenes its references were authored in; a reference whose object
// went with its scene must read as empty rather than reach freed memory.
bool liveObject(const engine::World& world, const engine::GameObject* object) {
  if (object == nullptr) return false;
  // The pointer is only compared by address and not followed, which is what makes the test usable
  // on a reference whose object has been destroyed.
  for (const engine::GameObject* o : world.objects(true)) {
    if (o == object) return true;
  }
  return false;
}

template <class T>
T* liveComponent(const engine::World& world, T* component) {
  // Works like liveObject but for components: the reference itself is not followed until a match
  // is found in the world. It walks the components of the world's objects, so it suits occasional
  // calls such as a button press better than per-frame use.
  if (component == nullptr) return nullptr;
  for (const engine::GameObject* o : world.objects(true)) {
    for (T* c : o->getComponents<T>()) {
      if (c == component) return c;
    }
  }
  return nullptr;
}

}  // namespace

// Finds the loading bar by the name of its type, so this file needs no knowledge of its class. A
// null object gives null, while an object without the bar throws: the first is an empty reference,
// the second a wrongly set up scene.
engine::Component* AdController::loadingBarOn(engine::GameObject* object) {
  static constexpr const char* kLoadingBarType = "ImageFillController";
  if (object == nullptr) return nullptr;
  for (const auto& c : object->components()) {
    if (!c->typeName().empty() && c->typeName() == kLoadingBarType) return c.get();
  }
  throw std::runtime_error("object '" + object->name() + "' carries no " + kLoadingBarType);
}

const std::vector<std::pair<const char*, std::string AdController::*>>&
AdController::adUnitIdFields() {
  // Pairs the name under which the settings know an ad unit with the member that receives it. The
  // constructor walks this table, so a new id member is filled from the settings only if it has a
  // row here. The table is built on the first call and shared afterwards, which is why a reference
  // can be returned.
  static const std::vector<std::pair<const char*, std::string AdController::*>> fields = {
      {"appOpenId", &AdController::appOpenId},
      {"adMobInterstitialId", &AdController::adMobInterstitialId},
      {"adMobRewardedInterstitialId", &AdController::adMobRewardedInterstitialId},
      {"adMobBannerId", &AdController::adMobBannerId},
      {"adMobTopRightBannerId", &AdController::adMobTopRightBannerId},
      {"adMobTopLeftBannerId", &AdController::adMobTopLeftBannerId},
      {"adMobMediumBannerId", &AdController::adMobMediumBannerId},
      {"adMobAdaptiveBannerId", &AdController::adMobAdaptiveBannerId},
      {"adMobCollapsibleBannerId", &AdController::adMobCollapsibleBannerId},
      {"adMobRewardId", &AdController::adMobRewardId},
      {"nativeAdId", &AdController::nativeAdId},
      {"appOpenIdIOS", &AdController::appOpenIdIOS},
      {"adMobInterstitialIdIOS", &AdController::adMobInterstitialIdIOS},
      {"adMobRewardedInterstitialIdIOS", &AdController::adMobRewardedInterstitialIdIOS},
      {"adMobBannerIdIOS", &AdController::adMobBannerIdIOS},
      {"adMobMediumBannerIdIOS", &AdController::adMobMediumBannerIdIOS},
      {"adMobAdaptiveBannerIdIOS", &AdController::adMobAdaptiveBannerIdIOS},
      {"adMobTopRightBannerIdIOS", &AdController::adMobTopRightBannerIdIOS},
      {"adMobCollapsibleBannerIdIOS", &AdController::adMobCollapsibleBannerIdIOS},
      {"adMobRewardIdIOS", &AdController::adMobRewardIdIOS},
      {"nativeAdIdIOS", &AdController::nativeAdIdIOS},
      {"appOpenTestId", &AdController::appOpenTestId},
      {"adMobInterstitialTestId", &AdController::adMobInterstitialTestId},
      {"adMobRewardedInterstitialTestId", &AdController::adMobRewardedInterstitialTestId},
      {"adMobBannerTestId", &AdController::adMobBannerTestId},
      {"adMobMediumBannerTestId", &AdController::adMobMediumBannerTestId},
      {"adMobAdaptiveBannerTestId", &AdController::adMobAdaptiveBannerTestId},
      {"adMobTopRightBannerTestId", &AdController::adMobTopRightBannerTestId},
      {"adMobCollapsibleBannerTestId", &AdController::adMobCollapsibleBannerTestId},
      {"adMobRewardTestId", &AdController::adMobRewardTestId},
      {"nativeAdTestId", &AdController::nativeAdTestId},
  };
  return fields;
}

AdController::AdController() {
  // The platform services must have their settings in place before an AdController is constructed,
  // as the pointer is followed without a test.
  const platform::Settings& settings = *platform::services().settings;
  // For the row "appOpenId" this asks the settings for that name and stores the answer in the
  // member appOpenId.
  for (const auto& [name, field] : adUnitIdFields()) this->*field = settings.adUnitId(name);
  moreGamesUrl = settings.developerPageUrl();
}

void AdController::onStart() {
  platform::services().screen->keepAwake();

  instance = this;
  // Keeps the object through scene loads, so `instance` stays valid when the boot scene is
  // replaced.
  world().dontDestroyOnLoad(gameObject());

  // A build of one scene is a test bed with nothing to boot into.
  const engine::SceneManager* scenes = engine::SceneManager::of(world());
  // A missing scene manager is treated like a single scene: neither the page nor the loading bar
  // is started, but the subscriptions below are still made.
  if (scenes != nullptr && scenes->buildCount() > 1) {
    const std::string confirmed = engine::PreferenceService::of(world()).getString(kPrivacyKey);
    if (confirmed == "true") {
      enableLoadingPanel();
    } else if (liveObject(world(), privacyPage)) {
      privacyPage->setActive(true);
    } else {
      // Without the page there is nothing to accept, and waiting would leave the boot stuck.
      spdlog::warn("AdController has no privacyPage; going on to the loading bar");
      enableLoadingPanel();
    }
  }

  // The notifier is remembered so that onDestroy unsubscribes from the same one. Both callbacks
  // capture `this`, so the subscriptions must not outlive the object.
  notifier_ = platform::services().appState;
  stateSubscription_ =
      notifier_->subscribeState([this](platform::AppState state) { OnAppStateChanged(state); });
  pauseSubscription_ =
      notifier_->subscribePause([this](bool paused) { OnApplicationPause(paused); });
}

void AdController::onDestroy() {
  // The notifier is null if onStart never ran, and then there is nothing to unsubscribe. Setting
  // it to null afterwards keeps a second call from unsubscribing twice.
  if (notifier_ != nullptr) {
    notifier_->unsubscribe(stateSubscription_);
    notifier_->unsubscribe(pauseSubscription_);
    notifier_ = nullptr;
  }
  // Callers test `instance` before use; they must not find a facade that is gone.
  if (instance == this) instance = nullptr;
}

void AdController::enableLoadingPanel() {
  // LoadingPanel may belong to a scene that has been unloaded, so it is looked up in the world
  // before it is touched.
  engine::Component* panel = liveComponent(world(), LoadingPanel);
  if (panel == nullptr) {
    spdlog::warn("AdController has no LoadingPanel to start");
    return;
  }
  panel->setEnabled(true);
  // The bar cannot run on an inactive object; the panel may be authored hidden.
  if (!panel->gameObject().activeSelf()) panel->gameObject().setActive(true);
}

// Records the consent before the boot goes on, so that the next start finds "true" and goes
// straight to the loading bar. A page that is already gone does not stop either step.
void AdController::OnContinueWithPrivacyPolicy() {
  if (liveObject(world(), privacyPage)) privacyPage->setActive(false);
  engine::PreferenceService::of(world()).setString(kPrivacyKey, "true");
  enableLoadingPanel();
}

void AdController::OnAppStateChanged(platform::AppState state) {
  spdlog::info("App State changed to : {}", platform::appStateName(state));
  // Coming back to the foreground is the trigger for the app-open ad. The call still has to pass
  // the network, switch and manager gates, so it may show nothing.
  if (state == platform::AppState::Foreground) ShowAppOpenAd();
}

void AdController::OnApplicationPause(bool paused) {
  spdlog::info("On Application Pause {}", paused ? "True" : "False");
}

// Adds the reward to the stored score, starting from 0 if none is stored. A score of 500 becomes
// 700.
void AdController::OnRewardSuccessfull() {
  engine::PreferenceStore& store = engine::PreferenceService::of(world());
  const int score = store.getInt(kScoreKey, 0);
  // A credit past the largest stored number would wrap into a negative score.
  const int credited = score > std::numeric_limits<int>::max() - kRewardScore
                           ? std::numeric_limits<int>::max()
                           : score + kRewardScore;
  store.setInt(kScoreKey, credited);
  spdlog::info("Rewarded interstital ad watched successfully");
}

// The pattern for gated placements: the pointer to member names the remote switch, and the lambda
// names the manager call to make once the gates have passed.
void AdController::ShowAppOpenAd() {
  placement(&RemoteConfigHandler::AppOpenAd, [](AdmobManagerScript& m) { m.ShowAppOpenAd(); });
}

void AdController::ShowInterstitial() {
  placement(&RemoteConfigHandler::InterstitialAd,
            [](AdmobManagerScript& m) { m.ShowInterstitial(); });
}

// Both top banners depend on the same BannerAd switch, so turning it off stops this one and the
// left one together.
void AdController::ShowTopRightBanner() {
  placement(&RemoteConfigHandler::BannerAd,
            [](AdmobManagerScript& m) { m.ShowTopRightBannerAd(); });
}

void AdController::ShowTopLeftBanner() {
  placement(&RemoteConfigHandler::BannerAd, [](AdmobManagerScript& m) { m.ShowTopLeftBannerAd(); });
}

// The medium banner has its own switch, MRECAd, and is not affected by BannerAd.
void AdController::ShowMediumBannerAd() {
  placement(&RemoteConfigHandler::MRECAd, [](AdmobManagerScript& m) { m.ShowMediumBannerAd(); });
}

void AdController::ShowRewardedInterstitialAd() {
  placement(&RemoteConfigHandler::RewardedInterstitialAd,
            [](AdmobManagerScript& m) { m.ShowRewardedInterstitial(); });
}

// Tests the network and the switch itself, because ShowRewardAd goes through the manager gate
// alone.
void AdController::ShowRewardOnClick() {
  if (!reachable()) return;
  if (!switchOn(&RemoteConfigHandler::RewardedAd)) return;
  ShowRewardAd(CallBackRewardedAd);
}

void AdController::ShowRewardAd(std::function<void()> onReward) {
  // The callback is moved on to the manager, which is fine because the gate runs the lambda at
  // most once. With no manager registered, the callback is dropped without being called, so
  // callers must not wait for it.
  toManager([&](AdmobManagerScript& m) { m.ShowRewarded(std::move(onReward)); });
}

void AdController::CallBackRewardedAd() { spdlog::info("Reward callback triggered!"); }

// The two banners pass their gates separately, and the calls for the pair go to the main manager,
// as do those for hiding, loading and destroying.
void AdController::ShowTopBanners() {
  ShowTopRightBanner();
  ShowTopLeftBanner();
}

void AdController::HideTopBanners() {
  HideTopLeftBanner();
  HideTopRightBanner();
}

void AdController::LoadTopBanners() {
  LoadTopLeftBanner();
  LoadTopRightBanner();
}

void AdController::DestroyBanners() {
  DestroyTopLeftBanner();
  DestroyTopRightBanner();
}

// Loading needs a registered manager but tests neither the network nor the remote switch here; the
// switch is read when the interstitial is to be shown.
void AdController::LoadInterstitial() {
  toManager([](AdmobManagerScript& m) { m.LoadInterstitialAd(); });
}
void AdController::LoadRewardedAd() {
  toManager([](AdmobManagerScript& m) { m.LoadRewardAd(); });
}
void AdController::LoadBanner() {
  toManager([](AdmobManagerScript& m) { m.LoadBannerAd(); });
}
void AdController::ShowBanner() {
  toManager([](AdmobManagerScript& m) { m.ShowBannerAd(); });
}
void AdController::HideBanner() {
  toManager([](AdmobManagerScript& m) { m.HideBannerAd(); });
}
void AdController::DestroyBanner() {
  toManager([](AdmobManagerScript& m) { m.DestroyBannerAd(); });
}
void AdController::LoadTopRightBanner() {
  toManager([](AdmobManagerScript& m) { m.LoadTopRightBannerAd(); });
}
// Hiding is not tied to the BannerAd switch, so a banner already on screen can still be removed
// after the switch has gone off.
void AdController::HideTopRightBanner() {
  toManager([](AdmobManagerScript& m) { m.HideTopRightBannerAd(); });
}
void AdController::DestroyTopRightBanner() {
  toManager([](AdmobManagerScript& m) { m.DestroyTopRightBannerAd(); });
}
void AdController::LoadTopLeftBanner() {
  toManager([](AdmobManagerScript& m) { m.LoadTopLeftBannerAd(); });
}
void AdController::HideTopLeftBanner() {
  toManager([](AdmobManagerScript& m) { m.HideTopLeftBannerAd(); });
}
void AdController::DestroyTopLeftBanner() {
  toManager([](AdmobManagerScript& m) { m.DestroyTopLeftBannerAd(); });
}
void AdController::LoadMediumBannerAd() {
  toManager([](AdmobManagerScript& m) { m.LoadMediumBannerAd(); });
}
void AdController::HideMediumBannerAd() {
  toManager([](AdmobManagerScript& m) { m.HideMediumBannerAd(); });
}
void AdController::DestroyMediumBannerAd() {
  toManager([](AdmobManagerScript& m) { m.DestroyMediumBannerAd(); });
}
void AdController::DropHeldBackAppOpenAd() {
  toManager([](AdmobManagerScript& m) { m.DropHeldBackAppOpenAd(); });
}
void AdController::LoadAdaptiveBannerAd() {
  toManager([](AdmobManagerScript& m) { m.LoadAdaptiveBannerAd(); });
}
void AdController::HideAdaptiveBannerAd() {
  toManager([](AdmobManagerScript& m) { m.HideAdaptiveBannerAd(); });
}
void AdController::DestroyAdaptiveBannerAd() {
  toManager([](AdmobManagerScript& m) { m.DestroyAdaptiveBannerAd(); });
}
// The manager's name for this request is LoadAppOpenAd; showing the ad is a separate call,
// ShowAppOpenAd.
void AdController::RequestAppOpen() {
  toManager([](AdmobManagerScript& m) { m.LoadAppOpenAd(); });
}
void AdController::LoadRewardedInterstitialAd() {
  toManager([](AdmobManagerScript& m) { m.LoadRewardedInterstitialAd(); });
}

// Not the same as ShowTopRightBanner: the names differ by "Ad", but this one goes to AdmobManager
// and the other to AdmobManagerScript. A banner shown here has its counterpart in
// HideTopRightBannerAd, not in HideTopRightBanner.
void AdController::ShowTopRightBannerAd() {
  toSecondary([](AdmobManager& m) { m.ShowTopRightBanner(); });
}
void AdController::HideTopRightBannerAd() {
  toSecondary([](AdmobManager& m) { m.HideTopRightBannerAd(); });
}
void AdController::LoadCollapsibleBannerAd() {
  toSecondary([](AdmobManager& m) { m.LoadCollapsiveBannerAd(); });
}

void AdController::CheckRateGame() {
  // If the rating object went with its scene, the check is skipped and nothing is shown.
  if (RateScript* rate = liveComponent(world(), rateScript)) rate->CheckRateToShow();
}

void AdController::ShowCrossPromotionAd() {}

void AdController::ShareText(std::string /*text*/) {}

void AdController::ShareScreenshot() {
  if (ShareManager* share = liveComponent(world(), shareManager)) share->ShareScreenshot();
}

void AdController::ShareTextAndURL(std::string text, std::string url) {
  // The strings arrive by value and are moved on, so no second copy is made. Without a live share
  // manager they are simply discarded.
  if (ShareManager* share = liveComponent(world(), shareManager))
    share->ShareTextAndURL(std::move(text), std::move(url));
}

void AdController::ShareTextAndURLToWhatsApp(std::string text, std::string url) {
  if (ShareManager* share = liveComponent(world(), shareManager))
    share->ShareTextAndURLToWhatsApp(std::move(text), std::move(url));
}

void AdController::ShareURL(std::string url) {
  if (ShareManager* share = liveComponent(world(), shareManager)) share->ShareURL(std::move(url));
}

// Uses the address read from the settings at construction, unless the member has been changed
// since.
void AdController::MoreGames() { openLinkOrNotice(world(), moreGamesUrl); }

void AdController::PrivacyPolicy() {
  // Unlike the developer page, this address is not kept in a member but read from the settings on
  // each call.
  openLinkOrNotice(world(), platform::services().settings->privacyPolicyUrl());
}
