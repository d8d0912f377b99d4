#pragma once

#include <array>
#include <cstdint>

#include "engine/core/enum_names.hpp"

/// What a field player is doing; Player_Script::state.
enum class Player_State : std::int32_t {
  PREPARE_TO_KICK_OFF = 0,
  KICK_OFFER = 1,
  RESTING = 2,
  GO_ORIGIN = 3,
  CONTROLLING = 4,
  PASSING = 5,
  SHOOTING = 6,
  MOVE_AUTOMATIC = 7,
  ONE_STEP_BACK = 8,
  STOLE_BALL = 9,
  OPONENT_ATTACK = 10,
  PICK_BALL = 11,
  CHANGE_DIRECTION = 12,
  THROW_IN = 13,
  CORNER_KICK = 14,
  TACKLE = 15,
};

/// The names of the values, for scene files, traces and logs.
inline constexpr auto kPlayerStateNames = std::to_array<engine::EnumName<Player_State>>({
    {Player_State::PREPARE_TO_KICK_OFF, "PREPARE_TO_KICK_OFF"},
    {Player_State::KICK_OFFER, "KICK_OFFER"},
    {Player_State::RESTING, "RESTING"},
    {Player_State::GO_ORIGIN, "GO_ORIGIN"},
    {Player_State::CONTROLLING, "CONTROLLING"},
    {Player_State::PASSING, "PASSING"},
    {Player_State::SHOOTING, "SHOOTING"},
    {Player_State::MOVE_AUTOMATIC, "MOVE_AUTOMATIC"},
    {Player_State::ONE_STEP_BACK, "ONE_STEP_BACK"},
    {Player_State::STOLE_BALL, "STOLE_BALL"},
    {Player_State::OPONENT_ATTACK, "OPONENT_ATTACK"},
    {Player_State::PICK_BALL, "PICK_BALL"},
    {Player_State::CHANGE_DIRECTION, "CHANGE_DIRECTION"},
    {Player_State::THROW_IN, "THROW_IN"},
    {Player_State::CORNER_KICK, "CORNER_KICK"},
    {Player_State::TACKLE, "TACKLE"},
});

/// A field player's role; only the corner set-up reads it.
enum class TypePlayer : std::int32_t { DEFENDER = 0, MIDDLER = 1, ATTACKER = 2 };

/// The names of the values, for scene files, traces and logs.
inline constexpr auto kTypePlayerNames = std::to_array<engine::EnumName<TypePlayer>>({
    {TypePlayer::DEFENDER, "DEFENDER"},
    {TypePlayer::MIDDLER, "MIDDLER"},
    {TypePlayer::ATTACKER, "ATTACKER"},
});

const char* toString(Player_State s);
