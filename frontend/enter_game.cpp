/*
 * Requests the main menu scene from its start callback, nothing more.
 */
#include "frontend/enter_game.hpp"

#include "frontend/constants.hpp"
#include "frontend/scene_flow.hpp"

void EnterGame::onStart() { scene_flow::loadScene(world(), Constants::SCENE_MAIN_MENU); }
