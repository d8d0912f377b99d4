/*
 * Runs the splash on delayed calls: onStart queues the two advertisement requests, and
 * LoadNextScene queues the scene change after activating the loading page. Activating the page
 * starts its own count through TimerLoading::onEnable, so the page and the scene change run on
 * separate timers.
 */
#include "frontend/splash_screen.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.hpp"
#include "frontend/scene_flow.hpp"
#include "frontend/timer_loading.hpp"
#include "monetisation/ad_controller.hpp"

void SplashScreen::onStart() {
  // The delays, not the order of these two calls, decide what comes first: the banners at 0.3 s,
  // this at 0.5 s.
  invoke("ShowAppOpenAd", APP_OPEN_DELAY, [this] { ShowAppOpenAd(); });
  invoke("ShowTopBanners", TOP_BANNERS_DELAY, [this] { ShowTopBanners(); });
}

void SplashScreen::ShowTopBanners() {
  AdController::ShowTopRightBanner();
  AdController::ShowTopLeftBanner();
}

void SplashScreen::HideTopBanners() {
  AdController::HideTopLeftBanner();
  AdController::HideTopRightBanner();
}

void SplashScreen::ShowAppOpenAd() {
  // The facade registers itself when it first runs, which may come after this timer.
  if (AdController::instance != nullptr) AdController::instance->ShowAppOpenAd();
}

void SplashScreen::LoadNextScene() {
  if (loadingPage != nullptr) {
    loadingPage->gameObject().setActive(true);
  } else {
    // A missing page is only logged; the banner and the scene change below still go ahead.
    spdlog::error("SplashScreen on '{}' has no loadingPage", gameObject().name());
  }
  AdController::ShowMediumBannerAd();
  invoke("LoadSceneWithDelay", NEXT_SCENE_DELAY, [this] { LoadSceneWithDelay(); });
}

void SplashScreen::LoadSceneWithDelay() {
  scene_flow::loadScene(world(), scene_flow::sceneCount(world()) + 1);
}
