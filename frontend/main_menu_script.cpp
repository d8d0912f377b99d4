/*
 * Sets the main menu to its opening state and carries out what its buttons ask. `onStart` closes
 * both panels before anything else, and after that each button call stands alone, with the panels'
 * active flags as the only state it changes here. Links are put together from the platform
 * services and handed to `openLinkOrNotice`, while scene changes and ads go through their own
 * helpers.
 */
#include "frontend/main_menu_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/image.hpp"
#include "frontend/constants.hpp"
#include "frontend/scene_flow.hpp"
#include "frontend/sound_manager.hpp"
#include "monetisation/ad_controller.hpp"
#include "notices/link_or_notice.hpp"
#include "platform/platform_services.hpp"

void MainMenuScript::onStart() {
  SettingsMenuHide();
  ExitMenuHide();
  AdController::HideMediumBannerAd();
  if (SoundManager::Instance != nullptr) SoundManager::Instance->PlayMusic("MenuMusic", true);
}

// Switches the whole object and not just its image, so the panel's children go with it. An unset
// panel field is skipped.
void MainMenuScript::showPanel(engine::Image* panel, bool shown) {
  if (panel != nullptr) panel->gameObject().setActive(shown);
}

void MainMenuScript::launchGame() {
  scene_flow::loadScene(world(), Constants::SCENE_SELECT_PLAYER);
}

// The two panels are independent: showing one does not hide the other.
void MainMenuScript::SettingsMenuShow() { showPanel(menuSettings, true); }
void MainMenuScript::SettingsMenuHide() { showPanel(menuSettings, false); }
void MainMenuScript::ExitMenuShow() { showPanel(menuExit, true); }
void MainMenuScript::ExitMenuHide() { showPanel(menuExit, false); }

void MainMenuScript::ShowAD() { AdController::ShowInterstitial(); }

void MainMenuScript::rateGame() {
  const platform::Services& services = platform::services();
  // The other links come from the settings, but this one is assembled here from the game's own
  // package identifier.
  openLinkOrNotice(world(), "market://details?id=" + services.identity->packageIdentifier());
}

void MainMenuScript::rateGameAndExit() { rateGame(); }

void MainMenuScript::moreGames() {
  const platform::Services& services = platform::services();
  openLinkOrNotice(world(), services.settings->developerPageUrl());
}

void MainMenuScript::CrossPromoGame() {
  const platform::Services& services = platform::services();
  openLinkOrNotice(world(), services.settings->storeDetailsUrl(services.settings->promotedAppId));
}

void MainMenuScript::privacyPolicy() {
  openLinkOrNotice(world(), platform::services().settings->privacyPolicyUrl());
}

void MainMenuScript::exitGame() { world().requestQuit(); }
