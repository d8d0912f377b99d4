/*
 * Pairs the menu object's active state with the world's time scale, and changes scene through
 * scene_flow.
 */
#include "frontend/pause_menu_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "frontend/constants.hpp"
#include "frontend/scene_flow.hpp"

void PauseMenuScript::showPauseMenu(const std::string& /*name*/) {
  world().time().setTimeScale(0.0f);
  gameObject().setActive(true);
}

void PauseMenuScript::resumeGame() {
  world().time().setTimeScale(1.0f);
  gameObject().setActive(false);
}

void PauseMenuScript::goToMainMenu() {
  // The time scale belongs to the world, so the pause would otherwise go on in the main menu.
  world().time().setTimeScale(1.0f);
  scene_flow::loadScene(world(), Constants::SCENE_MAIN_MENU);
}

void PauseMenuScript::restartGame() {
  scene_flow::loadScene(world(), Constants::SCENE_FOOTBALL_MATCH);
}
