/*
 * Owns one banner view and passes load, show, hide and destroy requests to it. Creation runs at
 * once in the caller; the other operations queue a task that looks at `_mediumBannerView` again
 * when it runs, because an earlier task may have dropped it. The view's events are only logged.
 */
#include "monetisation/medium_banner_ad_script.hpp"

#include <spdlog/spdlog.h>

#include "monetisation/ad_controller.hpp"

void MediumBannerAdScript::CreateMediumBannerView() {
  _adUnitMediumBannerId =
      chooseId(&AdController::adMobMediumBannerTestId, &AdController::adMobMediumBannerId);
  spdlog::info("Creating Medium banner view.");
  if (_mediumBannerView != nullptr) {
    _mediumBannerView->destroy();
    _mediumBannerView = nullptr;
  }
  platform::AdNetwork* net = network();
  if (net == nullptr) return;
  _mediumBannerView = net->createBanner(_adUnitMediumBannerId, platform::AdSize::mediumRectangle(),
                                        platform::AdPosition::BottomLeft);
  ListenToMediumBannerAdEvents();
  spdlog::info("Medium banner view created.");
}

void MediumBannerAdScript::ListenToMediumBannerAdEvents() {
  // Needs `_mediumBannerView` to be set, which is why the creation calls this right after the
  // assignment.
  platform::BannerView& view = *_mediumBannerView;
  // The handler is stored in the view itself, so a shared pointer captured here would make the
  // view keep itself alive; the weak one lets it go, and a load reported after that logs nothing.
  view.loaded = guarded([this, v = std::weak_ptr(_mediumBannerView)] {
    queue([v] {
      if (auto view = v.lock())
        spdlog::info("Medium Banner loaded with response: {}", view->responseInfo());
    });
  });
  view.loadFailed = guarded([this](platform::AdError error) {
    queue([error] { spdlog::error("Medium Banner failed to load: {}", error.toString()); });
  });
  view.events.paid = guarded([this](platform::AdValue value) {
    queue([value] {
      spdlog::info("Medium Banner paid {} {}", value.valueMicros, value.currencyCode);
    });
  });
  view.events.impression =
      guarded([this] { queue([] { spdlog::info("Medium Banner recorded an impression."); }); });
  view.events.clicked =
      guarded([this] { queue([] { spdlog::info("Medium Banner was clicked."); }); });
  view.events.opened =
      guarded([this] { queue([] { spdlog::info("Medium Banner full screen content opened."); }); });
  view.events.closed =
      guarded([this] { queue([] { spdlog::info("Medium Banner full screen content closed."); }); });
}

void MediumBannerAdScript::LoadMediumBannerAd() {
  // Creation leaves no view when there is no network, hence the second check inside the task.
  if (_mediumBannerView == nullptr) CreateMediumBannerView();
  queue([this] {
    spdlog::info("Loading Medium banner ad.");
    if (_mediumBannerView != nullptr) _mediumBannerView->load(request());
  });
}

void MediumBannerAdScript::ShowMediumBanner() {
  queue([this] {
    if (_mediumBannerView == nullptr) {
      // With no view this creates and loads one without calling show, whereas ShowMediumBannerAd
      // does nothing in that case.
      LoadMediumBannerAd();
      return;
    }
    spdlog::info("Showing Medium banner view.");
    _mediumBannerView->show();
  });
}

void MediumBannerAdScript::ShowMediumBannerAd() {
  queue([this] {
    if (_mediumBannerView == nullptr) return;
    spdlog::info("Showing Medium banner view (direct).");
    _mediumBannerView->show();
  });
}

void MediumBannerAdScript::HideMediumBannerAd() {
  queue([this] {
    if (_mediumBannerView == nullptr) return;
    spdlog::info("Hiding Medium banner view.");
    _mediumBannerView->hide();
  });
}

void MediumBannerAdScript::DestroyMediumBannerAd() {
  queue([this] {
    if (_mediumBannerView == nullptr) return;
    spdlog::info("Destroying Medium banner view.");
    _mediumBannerView->destroy();
    // Dropping the pointer makes the next load create a new view; a hidden view is kept and can be
    // shown again.
    _mediumBannerView = nullptr;
  });
}

void MediumBannerAdScript::LogMediumBannerResponseInfo() {
  queue([this] {
    if (_mediumBannerView != nullptr) spdlog::info("{}", _mediumBannerView->responseInfo());
  });
}
