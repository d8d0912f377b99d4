#include "match/player_state.hpp"

const char* toString(Player_State s) {
  switch (s) {
    case Player_State::PREPARE_TO_KICK_OFF:
      return "PREPARE_TO_KICK_OFF";
    case Player_State::KICK_OFFER:
      return "KICK_OFFER";
    case Player_State::RESTING:
      return "RESTING";
    case Player_State::GO_ORIGIN:
      return "GO_ORIGIN";
    case Player_State::CONTROLLING:
      return "CONTROLLING";
    case Player_State::PASSING:
      return "PASSING";
    case Player_State::SHOOTING:
      return "SHOOTING";
    case Player_State::MOVE_AUTOMATIC:
      return "MOVE_AUTOMATIC";
    case Player_State::ONE_STEP_BACK:
      return "ONE_STEP_BACK";
    case Player_State::STOLE_BALL:
      return "STOLE_BALL";
    case Player_State::OPONENT_ATTACK:
      return "OPONENT_ATTACK";
    case Player_State::PICK_BALL:
      return "PICK_BALL";
    case Player_State::CHANGE_DIRECTION:
      return "CHANGE_DIRECTION";
    case Player_State::THROW_IN:
      return "THROW_IN";
    case Player_State::CORNER_KICK:
      return "CORNER_KICK";
    case Player_State::TACKLE:
      return "TACKLE";
  }
  return "UNKNOWN";
}
