#pragma once

#include "frontend/team_selection_screen.hpp"

/// The screen on which the user picks the own team ("SCENE2_Select_Player"). It always starts on
/// "uniform_argentina" and stores "selected_team_player_id" and "selected_team_player"; next
/// leads to the opponent screen, back to the main menu. Fields set with the scene.
class TeamPlayerScript : public TeamSelectionScreen {
 public:
  /// the flag widget
  engine::Image* PlayerFlag = nullptr;
  /// the preview model's kit material
  engine::Material* localMaterial = nullptr;

  TeamPlayerScript();

 protected:
  engine::Image* flagWidget() const override { return PlayerFlag; }
  engine::Material* kitMaterial() const override { return localMaterial; }
};
