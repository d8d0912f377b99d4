/*
 * Runs the life of an interstitial ad: load, show, react to its events, load the next. Operations
 * on the ad and the ad's own callbacks put their work on a queue, and `_interstitialAd` is
 * replaced or cleared here only inside queued tasks. A successful load stores the ad and attaches
 * the handlers; closing or failing to open schedules the next load, and a paid event leads to
 * ShowOpenApp.
 */
#include "monetisation/interstitial_ad_script.hpp"

#include <spdlog/spdlog.h>

#include "monetisation/ad_controller.hpp"
#include "monetisation/admob_manager_script.hpp"
#include "monetisation/remote_config_handler.hpp"
#include "platform/platform_services.hpp"

int InterstitialAdScript::OpenAppBool = 0;

void InterstitialAdScript::LoadInterstitialAd() {
  queue([this] {
    _adUnitInterstitialId =
        chooseId(&AdController::adMobInterstitialTestId, &AdController::adMobInterstitialId);
    // A load gives up the ad still held, so asking for one while another is ready discards the
    // ready one, even if the new request then fails.
    if (_interstitialAd != nullptr) DestroyInterstitialAd();
    spdlog::info("Loading interstitial ad.");
    platform::AdNetwork* net = network();
    if (net == nullptr) return;
    net->loadFullScreen(
        platform::AdFormat::Interstitial, _adUnitInterstitialId, request(),
        guarded([this](std::shared_ptr<platform::FullScreenAd> ad,
                       std::optional<platform::AdError> error) {
          queue([this, ad, error] {
            // A failed load only logs; no retry is scheduled here, so the next try comes from a
            // later call, such as a show request that finds no ad.
            if (error) {
              spdlog::error("Interstitial ad failed to load: {}", error->toString());
              return;
            }
            if (ad == nullptr) {
              spdlog::error("Unexpected error: Interstitial load returned null ad and null error.");
              return;
            }
            spdlog::info("Interstitial ad loaded with response: {}", ad->responseInfo());
            _interstitialAd = ad;
            RegisterInterstitialEventHandlers(ad);
          });
        }));
  });
}

void InterstitialAdScript::ShowInterstitialAd() {
  queue([this] {
    // An ad that is held but cannot be shown counts as missing too. The request is not remembered:
    // after the reload the caller must ask again.
    if (_interstitialAd != nullptr && _interstitialAd->canShow()) {
      spdlog::info("Showing interstitial ad...");
      _interstitialAd->show();
      if (AdmobManagerScript* m = manager()) m->isAdIsShowing = true;
    } else {
      spdlog::error("Interstitial ad is not ready yet, reloading...");
      LoadInterstitialAd();
    }
  });
}

void InterstitialAdScript::DestroyInterstitialAd() {
  // The ad held now is the one released, even when a newer one has arrived by then.
  queue([this, held = _interstitialAd] {
    // Example: A is held at the call and B is stored before this task runs; A differs from B, so B
    // stays. With nothing held at the call, whatever is held by now is released.
    if (_interstitialAd == nullptr || (held != nullptr && held != _interstitialAd)) return;
    spdlog::info("Destroying interstitial ad.");
    _interstitialAd->destroy();
    _interstitialAd = nullptr;
  });
}

void InterstitialAdScript::IsInterstitialShown() {
  if (AdmobManagerScript* m = manager()) m->ClearAdIsShowing();
}

void InterstitialAdScript::ShowOpenApp() {
  const RemoteConfigHandler* switches = RemoteConfigHandler::Instance;
  const bool extra = switches != nullptr && switches->ExtraOpenApp;
  spdlog::info("ShowOpenApp In Interstitial 1{}", extra ? "False" : "True");
  if (!platform::isReachable(platform::services().network->reachability())) return;
  // Past this line `switches` cannot be null, because `extra` is true only when it is set.
  if (!extra) return;
  const char* message = "ShowOpenApp Direct";
  if (switches->ExtraOpenApp_Show3) {
    ++OpenAppBool;
    // Paid events 1 and 2 stop here, 3 goes on, then 6 and 9. Only events that arrive online with
    // both switches on advance the count.
    if (OpenAppBool % 3 != 0) return;
    message = "ShowOpenApp 3rd Screen";
  }
  spdlog::error("{}", message);
  if (AdController::instance != nullptr) AdController::instance->ShowAppOpenAd();
}

void InterstitialAdScript::RegisterInterstitialEventHandlers(
    const std::shared_ptr<platform::FullScreenAd>& ad) {
  platform::AdEvents& e = ad->events;
  e.paid = guarded([this](platform::AdValue value) {
    queue([this, value] {
      spdlog::info("Interstitial ad paid {} {}", value.valueMicros, value.currencyCode);
      ShowOpenApp();
    });
  });
  e.impression =
      guarded([this] { queue([] { spdlog::info("Interstitial ad recorded an impression."); }); });
  e.clicked = guarded([this] { queue([] { spdlog::info("Interstitial ad was clicked."); }); });
  e.opened = guarded([this] {
    queue([this] {
      spdlog::info("Interstitial ad full screen content opened.");
      if (AdmobManagerScript* m = manager()) m->PauseAudio();
    });
  });
  e.closed = guarded([this] {
    queue([this] {
      spdlog::info("Interstitial ad full screen content closed.");
      // The reload is due first, at 0.1, and the showing mark is cleared at 0.15, while audio
      // resumes in this same task.
      invoke("LoadInterstitialAd", 0.1f, [this] { LoadInterstitialAd(); });
      invoke("IsInterstitialShown", 0.15f, [this] { IsInterstitialShown(); });
      if (AdmobManagerScript* m = manager()) m->ResumeAudio();
    });
  });
  e.failedToOpen = guarded([this](platform::AdError error) {
    queue([this, error] {
      spdlog::error("Interstitial ad failed to open full screen content: {}", error.toString());
      invoke("LoadInterstitialAd", 0.3f, [this] { LoadInterstitialAd(); });
      // An ad that never opened is not showing: the app-open placement must not wait for it.
      if (AdmobManagerScript* m = manager()) m->ClearAdIsShowing();
    });
  });
}
