/*
 * Gives the ad controllers their shared plumbing: unit ids from the facade, requests that follow
 * the consent state, and handlers that are dropped once the controller is gone.
 */
#include "monetisation/ad_unit_script.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/world.hpp"
#include "monetisation/ad_controller.hpp"
#include "monetisation/admob_manager_script.hpp"
#include "platform/consent.hpp"

void AdUnitScript::onStart() {
  // Copied once; without a registered manager the field keeps its earlier value.
  if (AdmobManagerScript* m = manager()) adController = m->adController;
}

platform::AdNetwork* AdUnitScript::network() const { return platform::AdNetwork::of(world()); }

AdmobManagerScript* AdUnitScript::manager() { return AdmobManagerScript::Instance; }

platform::AdRequest AdUnitScript::request() const {
  platform::AdRequest r;
  const platform::ConsentInformation* consent = platform::ConsentInformation::of(world());
  // Missing consent information counts as no consent, so the request is then flagged too.
  if (consent == nullptr || !consent->personalisedAdsAllowed()) r.extras.emplace("npa", "1");
  return r;
}

std::string AdUnitScript::chooseId(std::string AdController::*testId,
                                   std::string AdController::*productionId) const {
  if (adController == nullptr) {
    spdlog::error("{} has no AdController to take its ad unit from", gameObject().name());
    return {};
  }
  return adController->useTestAds ? adController->*testId : adController->*productionId;
}

void AdUnitScript::queue(std::function<void()> work) {
  // The guard is checked when the work runs, not when it is posted.
  world().mainThreadQueue().post(guarded(std::move(work)));
}
