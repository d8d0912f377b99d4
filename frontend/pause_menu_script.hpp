#pragma once

#include <string>

#include "engine/core/component.hpp"

/// The match's pause menu, on its own object (authored hidden). Opening it stops the match at
/// time scale 0; resuming or leaving for the main menu runs it at 1 again. The match's pause
/// control opens it.
class PauseMenuScript : public engine::Component {
 public:
  /// `name` is not used.
  void showPauseMenu(const std::string& name);
  void resumeGame();
  void goToMainMenu();
  /// Reloads the match; its set-up puts the time scale back to 1.
  void restartGame();

  template <class Type>
  static void bind(Type& type) {
    type.template method<const std::string&>("showPauseMenu", &PauseMenuScript::showPauseMenu)
        .method("resumeGame", &PauseMenuScript::resumeGame)
        .method("goToMainMenu", &PauseMenuScript::goToMainMenu)
        .method("restartGame", &PauseMenuScript::restartGame);
  }
};
