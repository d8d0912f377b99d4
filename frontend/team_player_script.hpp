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

  template <class Type>
  static void bind(Type& type) {
    TeamSelectionScreen::bind(type);
    type.field("PlayerFlag", &TeamPlayerScript::PlayerFlag)
        .field("localMaterial", &TeamPlayerScript::localMaterial);
  }

 protected:
  engine::Image* flagWidget() const override { return PlayerFlag; }
  engine::Material* kitMaterial() const override { return localMaterial; }
};
