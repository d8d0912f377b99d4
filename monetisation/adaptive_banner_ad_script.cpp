/*
 * Keeps at most one adaptive banner view, and a request destroys the current one before making
 * another. Network callbacks pass through the base class's queue, so the result is handled later
 * on the main thread.
 */
#include "monetisation/adaptive_banner_ad_script.hpp"

#include <spdlog/spdlog.h>

#include "monetisation/ad_controller.hpp"
#include "monetisation/ad_overlay.hpp"

void AdaptiveBannerAdScript::RequestAdaptiveBanner() {
  _adUnitAdaptiveBannerId =
      chooseId(&AdController::adMobAdaptiveBannerTestId, &AdController::adMobAdaptiveBannerId);
  // Taken down before the network check, so without a network the old banner is gone and the view
  // stays null.
  if (_adaptiveBannerView != nullptr) {
    _adaptiveBannerView->destroy();
    _adaptiveBannerView = nullptr;
  }
  platform::AdNetwork* net = network();
  if (net == nullptr) return;
  const platform::AdSize size = platform::AdSize::anchoredAdaptive(AdOverlay::canvasWidth(world()));
  _adaptiveBannerView =
      net->createBanner(_adUnitAdaptiveBannerId, size, platform::AdPosition::Bottom);
  // Guarded twice: the outer guard covers a callback after this controller is gone, and queue
  // covers its going before the queued work runs.
  _adaptiveBannerView->loaded = guarded([this] { queue([this] { OnAdaptiveBannerAdLoaded(); }); });
  _adaptiveBannerView->loadFailed = guarded([this](platform::AdError error) {
    queue([this, error] { OnAdaptiveBannerAdLoadFailed(error); });
  });
  // Loading comes last, so both handlers are in place before a result can arrive.
  _adaptiveBannerView->load(request());
}

void AdaptiveBannerAdScript::OnAdaptiveBannerAdLoaded() {
  // The view may have been destroyed while this call was queued, hence the null check.
  spdlog::info("Adaptive banner view loaded an ad with response: {}",
               _adaptiveBannerView != nullptr ? _adaptiveBannerView->responseInfo() : "");
}

void AdaptiveBannerAdScript::OnAdaptiveBannerAdLoadFailed(const platform::AdError& error) {
  spdlog::error("Adaptive banner failed to load: {}", error.toString());
}

void AdaptiveBannerAdScript::HideAdaptiveBanner() {
  if (_adaptiveBannerView == nullptr) return;
  spdlog::info("Hiding adaptive banner view.");
  _adaptiveBannerView->hide();
}

void AdaptiveBannerAdScript::DestroyAdaptiveBanner() {
  if (_adaptiveBannerView == nullptr) return;
  spdlog::info("Destroying adaptive banner view.");
  _adaptiveBannerView->destroy();
  _adaptiveBannerView = nullptr;
}
