#include "match/in_game_state.hpp"

const char* toString(InGameState s) {
  switch (s) {
    case InGameState::PLAYING:
      return "PLAYING";
    case InGameState::PREPARE_TO_KICK_OFF:
      return "PREPARE_TO_KICK_OFF";
    case InGameState::KICK_OFF:
      return "KICK_OFF";
    case InGameState::GOAL:
      return "GOAL";
    case InGameState::THROW_IN:
      return "THROW_IN";
    case InGameState::THROW_IN_CHASING:
      return "THROW_IN_CHASING";
    case InGameState::THROW_IN_DOING:
      return "THROW_IN_DOING";
    case InGameState::THROW_IN_DONE:
      return "THROW_IN_DONE";
    case InGameState::CORNER:
      return "CORNER";
    case InGameState::CORNER_CHASING:
      return "CORNER_CHASING";
    case InGameState::CORNER_DOING:
      return "CORNER_DOING";
    case InGameState::CORNER_DOING_2:
      return "CORNER_DOING_2";
    case InGameState::CORNER_DONE:
      return "CORNER_DONE";
    case InGameState::GOAL_KICK:
      return "GOAL_KICK";
    case InGameState::GOAL_KICK_RUNNING:
      return "GOAL_KICK_RUNNING";
    case InGameState::GOAL_KICK_KICKING:
      return "GOAL_KICK_KICKING";
  }
  return "UNKNOWN";
}
