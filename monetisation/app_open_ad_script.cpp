/*
 * Keeps one app-open ad ready and shows it on request if it is still fresh. Loading stores the ad
 * with its expiry time and attaches handlers; closing or failing to open leads back to loading,
 * which also disposes of the used ad. Network handlers are guarded against the controller's end
 * and then queued, so the stored ad changes only in queued work. A show request made while another
 * ad is up leaves just a flag, which the manager checks when that ad is done.
 */
#include "monetisation/app_open_ad_script.hpp"

#include <spdlog/spdlog.h>

#include "monetisation/ad_controller.hpp"
#include "monetisation/admob_manager_script.hpp"

void AppOpenAdScript::LoadAppOpenAd() {
  _adUnitAppOpenId = chooseId(&AdController::appOpenTestId, &AdController::appOpenId);
  spdlog::info("App Open ID: {}", _adUnitAppOpenId);
  if (_appOpenAd != nullptr) {
    queue([this, held = _appOpenAd] {
      // Destroys only the ad that was held when the load was requested. If a newer one has taken
      // its place by the time this runs, the newer one stays.
      if (_appOpenAd == nullptr || held != _appOpenAd) return;
      spdlog::info("Destroying app open ad.");
      _appOpenAd->destroy();
      _appOpenAd = nullptr;
    });
  }
  spdlog::info("Loading app open ad.");
  platform::AdNetwork* net = network();
  if (net == nullptr) return;
  net->loadFullScreen(
      platform::AdFormat::AppOpen, _adUnitAppOpenId, request(),
      guarded([this](std::shared_ptr<platform::FullScreenAd> ad,
                     std::optional<platform::AdError> error) {
        queue([this, ad, error] {
          if (error) {
            spdlog::error("App open ad failed to load: {}", error->toString());
            return;
          }
          if (ad == nullptr) {
            spdlog::error("Unexpected: App open load event with null ad and null error.");
            return;
          }
          spdlog::info("App open ad loaded with response: {}", ad->responseInfo());
          _appOpenAd = ad;
          // The age counts from the arrival of the ad, not from the request. With a limit of four
          // hours, an ad that arrived at 10:00 can be shown until just before 14:00; from 14:00 a
          // show request reloads instead.
          _expireTime = clock() + TIMEOUT;
          registerHandlers(ad);
        });
      }));
}

void AppOpenAdScript::ShowAppOpenAd() {
  // Nothing failed here: the line only marks the attempt.
  spdlog::info("Showing.");
  if (const AdmobManagerScript* m = manager(); m != nullptr && m->isAdIsShowing) {
    spdlog::info("App open ad held back while another ad is showing.");
    heldBack_ = true;
    return;
  }
  // This request is now being handled, so an earlier held-back one must not cause a second show
  // later.
  heldBack_ = false;
  if (_appOpenAd != nullptr && _appOpenAd->canShow() && clock() < _expireTime) {
    queue([this] {
      // Tested again because the ad may have been destroyed between the request and the frame in
      // which this runs.
      if (_appOpenAd == nullptr) return;
      spdlog::info("Showing app open ad.");
      _appOpenAd->show();
    });
    return;
  }
  spdlog::error("App open ad is not ready yet.");
  // Only loads: the ad that arrives is kept for the next show request and does not open by itself.
  LoadAppOpenAd();
}

void AppOpenAdScript::DropHeldBack() {
  if (!heldBack_) return;
  heldBack_ = false;
  spdlog::info("App open ad held back is dropped: a match starts.");
}

void AppOpenAdScript::OnAppStateChanged(bool foreground) {
  queue([this, foreground] {
    spdlog::info("App State changed to: {}", foreground ? "Foreground" : "Background");
    if (foreground) ShowAppOpenAd();
  });
}

void AppOpenAdScript::LogResponseInfo() {
  queue([this] {
    if (_appOpenAd != nullptr) spdlog::info("{}", _appOpenAd->responseInfo());
  });
}

// Must run for each newly loaded ad, since the handlers belong to the ad object and not to the
// controller.
void AppOpenAdScript::registerHandlers(const std::shared_ptr<platform::FullScreenAd>& ad) {
  platform::AdEvents& e = ad->events;
  e.paid = guarded([this](platform::AdValue value) {
    queue(
        [value] { spdlog::info("App open ad paid {} {}", value.valueMicros, value.currencyCode); });
  });
  e.impression =
      guarded([this] { queue([] { spdlog::info("App open ad recorded an impression."); }); });
  e.clicked = guarded([this] { queue([] { spdlog::info("App open ad was clicked."); }); });
  e.opened =
      guarded([this] { queue([] { spdlog::info("App open ad full screen content opened."); }); });
  e.closed = guarded([this] {
    queue([this] {
      spdlog::info("App open ad full screen content closed.");
      // The closed ad is still stored at this point, so the load queues its destruction as well as
      // requesting the next one.
      LoadAppOpenAd();
    });
  });
  e.failedToOpen = guarded([this](platform::AdError error) {
    queue([this, error] {
      spdlog::error("App open ad failed to open with error: {}", error.toString());
      LoadAppOpenAd();
    });
  });
}
