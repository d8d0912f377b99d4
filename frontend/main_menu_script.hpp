#pragma once

#include "engine/core/component.hpp"

namespace engine {
class Image;
}

/// The main menu: starts the menu music, clears the banner left over from loading, hides its
/// two panels on every visit, and offers what the menu's buttons call: play, the settings and
/// exit panels, rating, the publisher's other games, the promoted game, the privacy policy, an
/// interstitial advertisement, and leaving the game. Links go to the platform's opener; the game
/// keeps running behind them. The panel fields are set with the scene.
class MainMenuScript : public engine::Component {
 public:
  /// root of the settings panel
  engine::Image* menuSettings = nullptr;
  /// root of the exit panel
  engine::Image* menuExit = nullptr;

  void launchGame();
  void SettingsMenuShow();
  void SettingsMenuHide();
  void ExitMenuShow();
  void ExitMenuHide();
  void ShowAD();
  void rateGame();
  void rateGameAndExit();
  void moreGames();
  void CrossPromoGame();
  void privacyPolicy();
  /// Ends the game on the desktop.
  void exitGame();

  template <class Type>
  static void bind(Type& type) {
    type.field("menuSettings", &MainMenuScript::menuSettings)
        .field("menuExit", &MainMenuScript::menuExit)
        .method("launchGame", &MainMenuScript::launchGame)
        .method("SettingsMenuShow", &MainMenuScript::SettingsMenuShow)
        .method("SettingsMenuHide", &MainMenuScript::SettingsMenuHide)
        .method("ExitMenuShow", &MainMenuScript::ExitMenuShow)
        .method("ExitMenuHide", &MainMenuScript::ExitMenuHide)
        .method("ShowAD", &MainMenuScript::ShowAD)
        .method("rateGame", &MainMenuScript::rateGame)
        .method("rateGameAndExit", &MainMenuScript::rateGameAndExit)
        .method("moreGames", &MainMenuScript::moreGames)
        .method("CrossPromoGame", &MainMenuScript::CrossPromoGame)
        .method("privacyPolicy", &MainMenuScript::privacyPolicy)
        .method("exitGame", &MainMenuScript::exitGame);
  }

 protected:
  void onStart() override;

 private:
  static void showPanel(engine::Image* panel, bool shown);
};
