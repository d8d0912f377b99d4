#pragma once

#include "frontend/team_selection_screen.hpp"

/// The screen on which the user picks the opponent ("SCENE3_Select_Opponent"). It always starts
/// on "uniform_brazil" and stores "selected_team_opponent_id" and "selected_team_opponent"; the
/// list is not filtered, so the opponent may be the user's own team. Next starts the match,
/// back returns to the user's screen. Fields set with the scene.
class TeamOpponentScript : public TeamSelectionScreen {
 public:
  /// the preview model's kit material
  engine::Material* visitMaterial = nullptr;
  /// the flag widget
  engine::Image* opponentFlag = nullptr;

  TeamOpponentScript();

  template <class Type>
  static void bind(Type& type) {
    TeamSelectionScreen::bind(type);
    type.field("visitMaterial", &TeamOpponentScript::visitMaterial)
        .field("opponentFlag", &TeamOpponentScript::opponentFlag);
  }

 protected:
  engine::Image* flagWidget() const override { return opponentFlag; }
  engine::Material* kitMaterial() const override { return visitMaterial; }
};
