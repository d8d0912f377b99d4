/*
 * Defines the goalkeeper's states with fixed numbers and a table that pairs them with their
 * spellings, which toString searches; a new state needs an entry in both.
 */
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/enum_names.hpp"

/// What a goalkeeper is doing; GoalKeeper_Script::state.
enum class GoalKeeper_State : std::int32_t {
  RESTING = 0,
  GO_ORIGIN = 1,
  STOLE_BALL = 2,
  GET_BALL_DOWN = 3,
  // The catch code tests the range from here to JUMP_RIGHT_DOWN to see whether his hands are busy,
  // so keep these values together.
  UP_WITH_BALL = 4,
  PASS_HAND = 5,
  GOAL_KICK = 6,
  JUMP_LEFT = 7,
  JUMP_RIGHT = 8,
  JUMP_LEFT_DOWN = 9,
  JUMP_RIGHT_DOWN = 10,
};

/// The names of the values, for scene files, traces and logs.
inline constexpr auto kGoalKeeperStateNames = std::to_array<engine::EnumName<GoalKeeper_State>>({
    {GoalKeeper_State::RESTING, "RESTING"},
    {GoalKeeper_State::GO_ORIGIN, "GO_ORIGIN"},
    {GoalKeeper_State::STOLE_BALL, "STOLE_BALL"},
    {GoalKeeper_State::GET_BALL_DOWN, "GET_BALL_DOWN"},
    {GoalKeeper_State::UP_WITH_BALL, "UP_WITH_BALL"},
    {GoalKeeper_State::PASS_HAND, "PASS_HAND"},
    {GoalKeeper_State::GOAL_KICK, "GOAL_KICK"},
    {GoalKeeper_State::JUMP_LEFT, "JUMP_LEFT"},
    {GoalKeeper_State::JUMP_RIGHT, "JUMP_RIGHT"},
    {GoalKeeper_State::JUMP_LEFT_DOWN, "JUMP_LEFT_DOWN"},
    {GoalKeeper_State::JUMP_RIGHT_DOWN, "JUMP_RIGHT_DOWN"},
});

const char* toString(GoalKeeper_State s);
