#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "match/result_menu_screen.hpp"

/// What the win, lose and draw menus share. The referee opens one at full time through
/// showPauseMenu, which keeps the time scale it finds (0 by then); resuming gives that scale
/// back, while the main menu and the restart, which leave the match, run the game at scale 1.
/// Every showing asks for an interstitial and the medium banner, every button for the medium
/// banner; the back key while shown opens the menu again. The menu hides itself when it first
/// runs, unless it was opened before that.
class ResultMenuScript : public engine::Component, public ResultMenuScreen {
 public:
  /// `name` is not used.
  void showPauseMenu(const std::string& name) override;
  void resumeGame();
  void goToMainMenu();
  void restartGame();

  /// The win, lose and draw menus share these.
  template <class Type>
  static void bind(Type& type) {
    type.template method<const std::string&>("showPauseMenu", &ResultMenuScript::showPauseMenu)
        .method("resumeGame", &ResultMenuScript::resumeGame)
        .method("goToMainMenu", &ResultMenuScript::goToMainMenu)
        .method("restartGame", &ResultMenuScript::restartGame);
  }

 protected:
  void onEnable() override;
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  /// the time scale when the menu was last opened
  float savedTimeScale = 1.0f;
  bool opened_ = false;
  /// main menu or restart was chosen: the match scene is on its way out
  bool leaving_ = false;
};
