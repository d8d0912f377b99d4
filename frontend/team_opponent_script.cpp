/*
 * Sets up the shared team screen for the opponent; start position 2 counts from zero, so the third
 * team shows first.
 */
#include "frontend/team_opponent_script.hpp"

#include "frontend/constants.hpp"

TeamOpponentScript::TeamOpponentScript()
    : TeamSelectionScreen({Constants::SELECTED_TEAM_OPPONENT_ID, Constants::SELECTED_TEAM_OPPONENT,
                           2, Constants::SCENE_FOOTBALL_MATCH, Constants::SCENE_SELECT_PLAYER}) {}
