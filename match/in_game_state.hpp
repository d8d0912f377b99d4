#pragma once

#include <cstdint>

/// The phase of a match, held by the referee (InGameState_Script::state) and read by the ball,
/// the players, the goalkeepers, the pitch volumes, the clock and the camera.
enum class InGameState : std::int32_t {
  PLAYING = 0,
  PREPARE_TO_KICK_OFF = 1,
  KICK_OFF = 2,
  GOAL = 3,
  THROW_IN = 4,
  THROW_IN_CHASING = 5,
  THROW_IN_DOING = 6,
  THROW_IN_DONE = 7,
  CORNER = 8,
  CORNER_CHASING = 9,
  CORNER_DOING = 10,
  CORNER_DOING_2 = 11,
  CORNER_DONE = 12,
  GOAL_KICK = 13,
  GOAL_KICK_RUNNING = 14,
  GOAL_KICK_KICKING = 15,
};

/// The enum's own spelling, for traces and logs.
const char* toString(InGameState s);
