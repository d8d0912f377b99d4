#include "match/goal_keeper_state.hpp"

const char* toString(GoalKeeper_State s) {
  switch (s) {
    case GoalKeeper_State::RESTING:
      return "RESTING";
    case GoalKeeper_State::GO_ORIGIN:
      return "GO_ORIGIN";
    case GoalKeeper_State::STOLE_BALL:
      return "STOLE_BALL";
    case GoalKeeper_State::GET_BALL_DOWN:
      return "GET_BALL_DOWN";
    case GoalKeeper_State::UP_WITH_BALL:
      return "UP_WITH_BALL";
    case GoalKeeper_State::PASS_HAND:
      return "PASS_HAND";
    case GoalKeeper_State::GOAL_KICK:
      return "GOAL_KICK";
    case GoalKeeper_State::JUMP_LEFT:
      return "JUMP_LEFT";
    case GoalKeeper_State::JUMP_RIGHT:
      return "JUMP_RIGHT";
    case GoalKeeper_State::JUMP_LEFT_DOWN:
      return "JUMP_LEFT_DOWN";
    case GoalKeeper_State::JUMP_RIGHT_DOWN:
      return "JUMP_RIGHT_DOWN";
  }
  return "UNKNOWN";
}
