#pragma once

#include <cstdint>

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

/// A field player's role; only the corner set-up reads it.
enum class TypePlayer : std::int32_t { DEFENDER = 0, MIDDLER = 1, ATTACKER = 2 };

const char* toString(Player_State s);
