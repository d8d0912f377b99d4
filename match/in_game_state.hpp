#pragma once

#include <array>
#include <cstdint>

#include "engine/core/enum_names.hpp"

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

/// The two sides of a match: the local team (tag "PlayerTeam1") and the visitors.
enum class Side : std::int32_t { LOCAL = 0, VISITING = 1 };

/// The names of the values, for scene files, traces and logs.
inline constexpr auto kInGameStateNames = std::to_array<engine::EnumName<InGameState>>({
    {InGameState::PLAYING, "PLAYING"},
    {InGameState::PREPARE_TO_KICK_OFF, "PREPARE_TO_KICK_OFF"},
    {InGameState::KICK_OFF, "KICK_OFF"},
    {InGameState::GOAL, "GOAL"},
    {InGameState::THROW_IN, "THROW_IN"},
    {InGameState::THROW_IN_CHASING, "THROW_IN_CHASING"},
    {InGameState::THROW_IN_DOING, "THROW_IN_DOING"},
    {InGameState::THROW_IN_DONE, "THROW_IN_DONE"},
    {InGameState::CORNER, "CORNER"},
    {InGameState::CORNER_CHASING, "CORNER_CHASING"},
    {InGameState::CORNER_DOING, "CORNER_DOING"},
    {InGameState::CORNER_DOING_2, "CORNER_DOING_2"},
    {InGameState::CORNER_DONE, "CORNER_DONE"},
    {InGameState::GOAL_KICK, "GOAL_KICK"},
    {InGameState::GOAL_KICK_RUNNING, "GOAL_KICK_RUNNING"},
    {InGameState::GOAL_KICK_KICKING, "GOAL_KICK_KICKING"},
});

/// The enum's own spelling, for traces and logs.
const char* toString(InGameState s);
