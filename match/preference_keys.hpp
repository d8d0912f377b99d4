#pragma once

/// The store keys the match reads and writes. The selection screens (and --home/--away) write
/// the team choice under the first four; the match reads them when it starts. Every access to
/// these keys uses these names and no other spelling.
struct PreferenceKeys {
  /// the local side's kit name ("uniform_brazil")
  static constexpr const char* SELECTED_TEAM_PLAYER = "selected_team_player";
  /// the visiting side's kit name
  static constexpr const char* SELECTED_TEAM_OPPONENT = "selected_team_opponent";
  /// the local side's team id, 0..15
  static constexpr const char* SELECTED_TEAM_PLAYER_ID = "selected_team_player_id";
  /// the visiting side's team id, 0..15
  static constexpr const char* SELECTED_TEAM_OPPONENT_ID = "selected_team_opponent_id";
  /// 1 when the crowd's sound plays in the match, 0 when it is silent; absent counts as 1 (the
  /// settings' crowd switch writes it)
  static constexpr const char* SOUND = "sound";
  /// the score when the match ended, written at full time
  static constexpr const char* SCORE_LOCAL = "ScoreLocal";
  static constexpr const char* SCORE_VISIT = "ScoreVisit";
};
