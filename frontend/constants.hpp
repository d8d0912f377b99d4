#pragma once

#include "match/preference_keys.hpp"

/// The names the front end and the match share: scenes, and (from PreferenceKeys) the store keys
/// that carry the team choice from the selection screens to the match. Scene changes and
/// team-key accesses use these strings and no others.
struct Constants : PreferenceKeys {
  static constexpr const char* SCENE_PRE_LOADER = "SCENE0_Pre_Loader";
  static constexpr const char* SCENE_MAIN_MENU = "SCENE1_Main_Menu";
  static constexpr const char* SCENE_SELECT_PLAYER = "SCENE2_Select_Player";
  static constexpr const char* SCENE_SELECT_OPPONENT = "SCENE3_Select_Opponent";
  static constexpr const char* SCENE_FOOTBALL_MATCH = "SCENE4_Football_Match";
  /// the numbered scenes, SCENE0 to SCENE4
  static constexpr int TOTAL_SCREENS = 5;

  /// The tap-to-play splash stands outside the numbered set.
  static constexpr const char* SCENE_TAP_TO_PLAY = "TaptoPlay";
};
