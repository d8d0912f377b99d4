/*
 * Decides when the rating pop-up opens, keeps the stars in step with the chosen rating and handles
 * its submission. The check count is static, so it outlives the component, while the submitted
 * mark is in the preference store and is read first on every check.
 */
#include "monetisation/rate_script.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/store/preference_service.hpp"
#include "notices/link_or_notice.hpp"
#include "platform/platform_services.hpp"

RateScript* RateScript::instance = nullptr;
int RateScript::rateCount = 0;
bool RateScript::rateShown = false;

namespace {

constexpr const char* kSubmittedKey = "RateSubmitted";
constexpr int kGoodRating = 3;

}  // namespace

void RateScript::onStart() { instance = this; }

void RateScript::onDestroy() {
  if (instance == this) instance = nullptr;
}

void RateScript::CheckRateToShow() {
  if (engine::PreferenceService::of(world()).getString(kSubmittedKey) == "true") return;
  spdlog::info("rateCount {}", rateCount);
  const int n = rateCount++;
  // `n` is the count before this check: the first check has n = 0 and opens, the second has n = 1
  // and does not. From n = 9 on, checks open nothing for the rest of the run.
  if (n == 0 || n == 2 || n == 4 || n == 6 || n == 8) ShowRate();
}

void RateScript::ShowRate() {
  if (ratePopUp != nullptr) ratePopUp->setActive(true);
}

void RateScript::CloseRate() {
  if (ratePopUp != nullptr) ratePopUp->setActive(false);
}

void RateScript::RateGame(int count) {
  for (engine::GameObject* star : stars) {
    if (star != nullptr) star->setActive(false);
  }
  // The star buttons pass 1..5; anything past the stars there are lights them all.
  for (int i = 0; i < count && i < static_cast<int>(stars.size()); ++i) {
    spdlog::info("{}", i);
    if (stars[static_cast<size_t>(i)] != nullptr) stars[static_cast<size_t>(i)]->setActive(true);
  }
  rating = count;
}

void RateScript::OnSubmitRating() {
  // A rating of 3 opens no link and 4 does. Either way the pop-up closes and the submitted mark is
  // stored, which ends later checks.
  if (rating > kGoodRating) {
    const std::string link =
        !urlToOpen.empty()
            ? urlToOpen
            : "market://details?id=" + platform::services().identity->packageIdentifier();
    openLinkOrNotice(world(), link);
  }
  CloseRate();
  engine::PreferenceService::of(world()).setString(kSubmittedKey, "true");
}
