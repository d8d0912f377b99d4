#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "frontend/player_model.hpp"

namespace engine {
class Image;
class Material;
class Text;
}  // namespace engine

/// What the two team screens share: the list of sixteen teams with their flags from "flagsNew",
/// stepping through it with wrap-around, and showing the team on screen: its flag on the flag
/// widget, its kit on the preview model's material, and its id and kit name in the store under
/// the screen's two keys, on entry and on every step. The screen never restores an earlier
/// choice; the store always holds the team on screen. The screen also names the team and its
/// place in the list ("4 / 16") on two labels, when the scene gives them.
class TeamSelectionScreen : public engine::Component {
 public:
  engine::Text* teamName = nullptr;
  engine::Text* teamPlace = nullptr;

  void arrowLeftPress();
  void arrowRightPress();
  void nextScreen();
  void previousScreen();

  /// The two selection screens add their own fields after these.
  template <class Type>
  static void bind(Type& type) {
    type.field("teamName", &TeamSelectionScreen::teamName)
        .field("teamPlace", &TeamSelectionScreen::teamPlace)
        .method("arrowLeftPress", &TeamSelectionScreen::arrowLeftPress)
        .method("arrowRightPress", &TeamSelectionScreen::arrowRightPress)
        .method("nextScreen", &TeamSelectionScreen::nextScreen)
        .method("previousScreen", &TeamSelectionScreen::previousScreen);
  }

  /// The list position on screen.
  int currentTeam() const { return currentIndex; }
  const std::vector<PlayerModel>& teams() const { return countryList; }

 protected:
  struct Screen {
    /// integer key for the team id and string key for the kit name
    const char* idKey;
    const char* nameKey;
    /// list position shown first
    int firstTeam;
    const char* nextScene;
    const char* previousScene;
  };
  explicit TeamSelectionScreen(Screen screen) : currentIndex(screen.firstTeam), screen_(screen) {}

  virtual engine::Image* flagWidget() const = 0;
  virtual engine::Material* kitMaterial() const = 0;

  void onStart() override;

  std::vector<PlayerModel> countryList;
  int currentIndex;

 private:
  void showCurrentTeam();

  Screen screen_;
};
