#pragma once

/// The tags the match finds its objects by, as the match scene sets them. Code that finds or
/// tells apart the match's objects by tag uses these names and no other spelling.
struct Tags {
  /// the local side's field players
  static constexpr const char* PLAYER_TEAM = "PlayerTeam1";
  /// the visiting side's field players
  static constexpr const char* OPONENT_TEAM = "OponentTeam";
  /// the local goalkeeper
  static constexpr const char* GOAL_KEEPER = "GoalKeeper";
  /// the visiting goalkeeper
  static constexpr const char* GOAL_KEEPER_OPONENT = "GoalKeeper_Oponent";
  static constexpr const char* BALL = "Ball";
  /// the camera object that carries the referee (the renderer draws from the same tag)
  static constexpr const char* MAIN_CAMERA = "MainCamera";
  /// the marker under the player the human steers
  static constexpr const char* PLAYER_SELECTED = "PlayerSelected";
};
