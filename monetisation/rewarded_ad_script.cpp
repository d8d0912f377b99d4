/*
 * Keeps one rewarded ad at a time through load, show, close and reload. Network callbacks pass
 * their work through queue, as do destroying and the not-ready path, so the stored ad changes in
 * queue order. LoadRewardAd stores the result and attaches the event handlers, and those handlers
 * schedule the next load. The manager's isAdIsShowing is raised just before a show and cleared by
 * IsRewardShown or by a failed opening.
 */
#include "monetisation/rewarded_ad_script.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.hpp"
#include "monetisation/ad_controller.hpp"
#include "monetisation/admob_manager_script.hpp"

void RewardedAdScript::LoadRewardAd() {
  _adUnitRewardId = chooseId(&AdController::adMobRewardTestId, &AdController::adMobRewardId);
  // The destroy is queued, so _rewardedAd keeps the old ad until that step runs. With no network
  // below, the old ad still goes and nothing replaces it.
  if (_rewardedAd != nullptr) DestroyRewardAd();
  spdlog::info("Loading rewarded ad.");
  platform::AdNetwork* net = network();
  if (net == nullptr) return;
  net->loadFullScreen(
      platform::AdFormat::Rewarded, _adUnitRewardId, request(),
      guarded([this](std::shared_ptr<platform::FullScreenAd> ad,
                     std::optional<platform::AdError> error) {
        queue([this, ad, error] {
          // A failed load is logged and sets no retry timer; a later ShowRewardAd that finds no
          // ready ad starts a new load.
          if (error) {
            spdlog::error("Rewarded ad failed to load: {}", error->toString());
            return;
          }
          if (ad == nullptr) {
            spdlog::error("Unexpected error: Rewarded load event fired with null ad.");
            return;
          }
          spdlog::info("Rewarded ad loaded with response: {}", ad->responseInfo());
          _rewardedAd = ad;
          registerHandlers(ad);
        });
      }));
}

void RewardedAdScript::ShowRewardAd(std::function<void()> onReward) {
  if (IsRewardLoaded()) {
    // Stored only when an ad can show: without one the callback passed in is dropped, and the one
    // from an earlier show stays.
    onRewardEarned = std::move(onReward);
    if (AdmobManagerScript* m = manager()) m->isAdIsShowing = true;
    _rewardedAd->show(guarded([this](platform::AdReward reward) {
      queue([this, reward] {
        spdlog::info("User earned reward: {}, amount: {}", reward.type, reward.amount);
        if (onRewardEarned) onRewardEarned();
      });
    }));
    return;
  }
  queue([this] {
    spdlog::warn("Rewarded ad not ready.");
    if (rewardVideoNotAvailablePopUp != nullptr) rewardVideoNotAvailablePopUp->setActive(true);
    LoadRewardAd();
  });
}

void RewardedAdScript::DestroyRewardAd() {
  // The ad is captured now and compared when the step runs, so a newer ad that has taken its place
  // is left alone. If none was held at the call, whatever ad is there by then is destroyed.
  queue([this, held = _rewardedAd] {
    if (_rewardedAd == nullptr || (held != nullptr && held != _rewardedAd)) return;
    spdlog::info("Destroying rewarded ad.");
    _rewardedAd->destroy();
    _rewardedAd = nullptr;
  });
}

void RewardedAdScript::IsRewardShown() {
  if (AdmobManagerScript* m = manager()) m->ClearAdIsShowing();
}

bool RewardedAdScript::IsRewardLoaded() const {
  return _rewardedAd != nullptr && _rewardedAd->canShow();
}

void RewardedAdScript::LogRewardResponseInfo() {
  queue([this] {
    if (_rewardedAd != nullptr) spdlog::info("{}", _rewardedAd->responseInfo());
  });
}

void RewardedAdScript::HideRewardVideoNotAvailablePopUp() {
  if (rewardVideoNotAvailablePopUp != nullptr) rewardVideoNotAvailablePopUp->setActive(false);
}

void RewardedAdScript::registerHandlers(const std::shared_ptr<platform::FullScreenAd>& ad) {
  platform::AdEvents& e = ad->events;
  e.paid = guarded([this](platform::AdValue value) {
    queue(
        [value] { spdlog::info("Rewarded ad paid {} {}", value.valueMicros, value.currencyCode); });
  });
  e.impression =
      guarded([this] { queue([] { spdlog::info("Rewarded ad recorded an impression."); }); });
  e.clicked = guarded([this] { queue([] { spdlog::info("Rewarded ad was clicked."); }); });
  e.opened = guarded([this] {
    queue([this] {
      spdlog::info("Rewarded ad full screen content opened.");
      if (AdmobManagerScript* m = manager()) m->PauseAudio();
    });
  });
  e.closed = guarded([this] {
    queue([this] {
      spdlog::info("Rewarded ad full screen content closed.");
      invoke("LoadRewardAd", 1.0f, [this] { LoadRewardAd(); });
      // The showing flag stays set for 2 s after closing, 1 s past the start of the reload.
      invoke("IsRewardShown", 2.0f, [this] { IsRewardShown(); });
      if (AdmobManagerScript* m = manager()) m->ResumeAudio();
    });
  });
  // Audio is not resumed on this path, since only the opened event pauses it.
  e.failedToOpen = guarded([this](platform::AdError error) {
    queue([this, error] {
      spdlog::error("Rewarded ad failed to open: {}", error.toString());
      invoke("LoadRewardAd", 5.0f, [this] { LoadRewardAd(); });
      // An ad that never opened is not showing: the app-open placement must not wait for it.
      if (AdmobManagerScript* m = manager()) m->ClearAdIsShowing();
    });
  });
}
