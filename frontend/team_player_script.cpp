/*
 * Sets up the shared team screen for the user's own side, starting at the first team.
 */
#include "frontend/team_player_script.hpp"

#include "frontend/constants.hpp"

TeamPlayerScript::TeamPlayerScript()
    : TeamSelectionScreen({Constants::SELECTED_TEAM_PLAYER_ID, Constants::SELECTED_TEAM_PLAYER, 0,
                           Constants::SCENE_SELECT_OPPONENT, Constants::SCENE_MAIN_MENU}) {}
