#include "frontend/result_menu_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/modal_stack.hpp"
#include "frontend/constants.hpp"
#include "frontend/scene_flow.hpp"
#include "monetisation/ad_controller.hpp"

void ResultMenuScript::showPauseMenu(const std::string& /*name*/) {
  savedTimeScale = world().time().timeScale();
  world().time().setTimeScale(0.0f);
  opened_ = true;
  gameObject().setActive(true);
}

void ResultMenuScript::resumeGame() {
  world().time().setTimeScale(savedTimeScale);
  AdController::ShowMediumBannerAd();
  gameObject().setActive(false);
}

// Leaving the match gives the game back its own pace: the scale kept at full time is 0, and the
// front end's preview players and delayed calls would stand still under it. The referee stops
// time again on every frame after full time, so the scale is given back once more when the match
// scene goes away.
void ResultMenuScript::goToMainMenu() {
  leaving_ = true;
  world().time().setTimeScale(1.0f);
  AdController::ShowMediumBannerAd();
  scene_flow::loadScene(world(), Constants::SCENE_MAIN_MENU);
}

void ResultMenuScript::restartGame() {
  leaving_ = true;
  world().time().setTimeScale(1.0f);
  AdController::ShowMediumBannerAd();
  scene_flow::loadScene(world(), Constants::SCENE_FOOTBALL_MATCH);
}

void ResultMenuScript::onEnable() {
  // The menu keeps the back key while it shows, below whatever opens over it (the rate pop-up,
  // a full-screen ad); it is a screen of its own, with the medium rectangle's place in it.
  engine::ModalStack::of(world()).add(*this, [this]() -> engine::ModalStack::Claim {
    if (!isActiveAndEnabled()) return {};
    return {engine::ModalStack::layerOf(gameObject()), false};
  });
  AdController::ShowInterstitial();
  AdController::ShowMediumBannerAd();
}

void ResultMenuScript::onStart() {
  // A menu authored hidden first runs when full time opens it; hiding it then would make the
  // referee open it a second time, with a second round of advertisements.
  if (!opened_) gameObject().setActive(false);
}

void ResultMenuScript::onDestroy() {
  if (leaving_) world().time().setTimeScale(1.0f);
}

void ResultMenuScript::onUpdate() {
  if (engine::ModalStack::of(world()).takesBack(*this)) showPauseMenu("abc");
}
