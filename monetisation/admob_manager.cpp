/*
 * Runs two kinds of banner with different lifetimes. The top-right one is a single view, created
 * on the first load and then reused for showing, hiding and reloading until it is destroyed.
 * Collapsible ones are created anew by each call and collected in a list until they are all taken
 * down together. Network handlers that need a view or this manager are guarded or hold weak
 * references, so late events do no harm.
 */
#include "monetisation/admob_manager.hpp"

#include <spdlog/spdlog.h>

#include "monetisation/ad_controller.hpp"

AdmobManager* AdmobManager::instance = nullptr;

void AdmobManager::onStart() {
  AdUnitScript::onStart();
  // Registered after the base call, which copies the facade's ad settings from the other manager.
  instance = this;
}

void AdmobManager::onDestroy() {
  // Only the registered manager clears the pointer, so an old one destroyed late does not
  // unregister its successor.
  if (instance == this) instance = nullptr;
}

void AdmobManager::ShowTopRightBanner() {
  queue([this] {
    // Checked when the queued work runs, not when it is asked for. The first call only loads;
    // later calls show the existing view.
    if (_topRightBannerView == nullptr) {
      LoadTopRightBannerAd();
      return;
    }
    spdlog::info("Showing topRight banner view.");
    _topRightBannerView->show();
  });
}

void AdmobManager::ShowTopRightBannerAd() {
  if (_topRightBannerView == nullptr) return;
  spdlog::info("Showing top right banner view.");
  _topRightBannerView->show();
}

void AdmobManager::LoadTopRightBannerAd() {
  if (_topRightBannerView == nullptr) CreateTopRightBannerView();
  spdlog::info("Loading top right banner ad.");
  // Still null when there is no network, since creation then returns early.
  if (_topRightBannerView != nullptr) _topRightBannerView->load(request());
}

void AdmobManager::CreateTopRightBannerView() {
  const std::string id =
      chooseId(&AdController::adMobTopRightBannerTestId, &AdController::adMobTopRightBannerId);
  spdlog::info("Creating banner view.");
  // Destroys the old view first, so that replacing the pointer does not leave a banner up that
  // nothing here can reach.
  if (_topRightBannerView != nullptr) DestroyTopRightBannerAd();
  platform::AdNetwork* net = network();
  if (net == nullptr) return;
  _topRightBannerView =
      net->createBanner(id, platform::AdSize::banner(), platform::AdPosition::TopRight);
  // Needs the view to be set already, as it is dereferenced there without a check.
  ListenToTopRightBannerAdEvents();
  spdlog::info("top right Banner view created.");
}

void AdmobManager::DestroyTopRightBannerAd() {
  if (_topRightBannerView == nullptr) return;
  spdlog::info("Destroying top right view.");
  _topRightBannerView->destroy();
  _topRightBannerView = nullptr;
}

void AdmobManager::ListenToTopRightBannerAdEvents() {
  platform::BannerView& view = *_topRightBannerView;
  // A shared pointer captured here would make the view own itself through its own handler and stay
  // alive. The weak one also skips the log line if the view is gone when the queued work runs.
  view.loaded = guarded([this, v = std::weak_ptr(_topRightBannerView)] {
    queue([v] {
      if (auto view = v.lock())
        spdlog::info("top right Banner view loaded an ad with response : {}", view->responseInfo());
    });
  });
  view.loadFailed = guarded([this](platform::AdError error) {
    queue([error] {
      spdlog::error("top right Banner view failed to load an ad with error : {}", error.toString());
    });
  });
  view.events.paid = guarded([this](platform::AdValue value) {
    queue([value] {
      spdlog::info("top right view paid {} {}.", value.valueMicros, value.currencyCode);
    });
  });
  // This handler and the three after it capture nothing, so they need no guard.
  view.events.impression = [] { spdlog::info("top right view recorded an impression."); };
  view.events.clicked = [] { spdlog::info("top right view was clicked."); };
  view.events.opened = [] { spdlog::info("top right view full screen content opened."); };
  view.events.closed = [] { spdlog::info("top right Banner view full screen content closed."); };
}

void AdmobManager::HideTopRightBannerAd() {
  if (_topRightBannerView == nullptr) return;
  spdlog::info("Hiding top right banner view.");
  _topRightBannerView->hide();
}

void AdmobManager::LoadCollapsiveBannerAd() {
  const std::string id = chooseId(&AdController::adMobCollapsibleBannerTestId,
                                  &AdController::adMobCollapsibleBannerId);
  platform::AdNetwork* net = network();
  if (net == nullptr) return;
  auto view = net->createBanner(id, platform::AdSize::banner(), platform::AdPosition::Bottom);
  platform::AdRequest collapsible = request();
  // Added to the common request, so the consent flag set there is kept.
  collapsible.extras["collapsible"] = "bottom";
  view->load(collapsible);
  // The list keeps the view reachable for DestroyCollapsibleBanners; each call adds another
  // banner.
  _collapsibleBannerViews.push_back(std::move(view));
}

void AdmobManager::DestroyCollapsibleBanners() {
  for (const auto& view : _collapsibleBannerViews) view->destroy();
  _collapsibleBannerViews.clear();
}
