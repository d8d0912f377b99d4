/*
 * Creates, loads and shows one banner view, whose corner and ids come from the virtual
 * `position()` and `unitId()`. Loading creates the view on demand; creating first destroys an
 * older one and connects the event handlers before the load starts. Without an ad network the view
 * stays null, which load, show, hide and destroy tolerate.
 */
#include "monetisation/banner_ad_script.hpp"

#include <spdlog/spdlog.h>

#include "monetisation/ad_controller.hpp"

std::string BannerAdScript::unitId() const {
  return chooseId(&AdController::adMobBannerTestId, &AdController::adMobBannerId);
}

// The three corners share `adMobBannerTestId` and differ in the second id.
std::string TopLeftBannerAdScript::unitId() const {
  return chooseId(&AdController::adMobBannerTestId, &AdController::adMobTopLeftBannerId);
}

std::string TopRightBannerAdScript::unitId() const {
  return chooseId(&AdController::adMobBannerTestId, &AdController::adMobTopRightBannerId);
}

void BannerAdScript::CreateBannerView() {
  _adUnitBannerId = unitId();
  spdlog::info("Creating banner view.");
  if (_bannerView != nullptr) DestroyBannerAd();
  platform::AdNetwork* net = network();
  if (net == nullptr) return;
  _bannerView = net->createBanner(_adUnitBannerId, platform::AdSize::banner(), position());
  ListenToBannerAdEvents();
  spdlog::info("Banner view created.");
}

// Needs a non-null `_bannerView`; CreateBannerView calls it right after making one.
void BannerAdScript::ListenToBannerAdEvents() {
  platform::BannerView& view = *_bannerView;
  // The pointer is weak because the view owns this handler, and a shared one would make the view
  // keep itself alive. If the view is gone when the queued step runs, `lock()` yields null and
  // nothing is logged.
  view.loaded = guarded([this, v = std::weak_ptr(_bannerView)] {
    queue([v] {
      if (auto view = v.lock())
        spdlog::info("Banner view loaded an ad with response : {}", view->responseInfo());
    });
  });
  view.loadFailed = guarded([this](platform::AdError error) {
    queue([error] {
      spdlog::error("Banner view failed to load an ad with error : {}", error.toString());
    });
  });
  view.events.paid = guarded([this](platform::AdValue value) {
    queue([value] {
      spdlog::info("Banner view paid {} {}.", value.valueMicros, value.currencyCode);
    });
  });
  view.events.impression =
      guarded([this] { queue([] { spdlog::info("Banner view recorded an impression."); }); });
  view.events.clicked =
      guarded([this] { queue([] { spdlog::info("Banner view was clicked."); }); });
  view.events.opened =
      guarded([this] { queue([] { spdlog::info("Banner view full screen content opened."); }); });
  view.events.closed =
      guarded([this] { queue([] { spdlog::info("Banner view full screen content closed."); }); });
}

void BannerAdScript::LoadBannerAd() {
  if (_bannerView == nullptr) CreateBannerView();
  spdlog::info("Loading banner ad.");
  if (_bannerView != nullptr) _bannerView->load(request());
}

// Queued, and loads a banner when there is none, whereas ShowBannerAd acts at once and shows
// nothing without a view.
void BannerAdScript::ShowBanner() {
  queue([this] {
    if (_bannerView == nullptr) {
      LoadBannerAd();
      return;
    }
    spdlog::info("Showing banner view.");
    _bannerView->show();
  });
}

void BannerAdScript::ShowBannerAd() {
  spdlog::info("Showing banner view.");
  if (_bannerView == nullptr) return;
  spdlog::info("Showing banner view.");
  _bannerView->show();
}

void BannerAdScript::HideBannerAd() {
  if (_bannerView == nullptr) return;
  spdlog::info("Hiding banner view.");
  _bannerView->hide();
}

void BannerAdScript::DestroyBannerAd() {
  if (_bannerView == nullptr) return;
  spdlog::info("Destroying banner view.");
  _bannerView->destroy();
  // Null turns a second destroy into a no-op and makes the next LoadBannerAd create a fresh view.
  _bannerView = nullptr;
}

void BannerAdScript::LogBannerResponseInfo() {
  if (_bannerView != nullptr) spdlog::info("{}", _bannerView->responseInfo());
}
