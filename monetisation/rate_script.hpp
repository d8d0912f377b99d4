#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {
class GameObject;
}

/// The rate-the-game pop-up and the rule for when it opens.
///
/// The facade's CheckRateGame asks (the result menus do, each time one shows). Within one run
/// of the game the pop-up opens on the 1st, 3rd, 5th, 7th and 9th check; once the player has
/// submitted a rating ("RateSubmitted" = "true" in the store) it never opens again, in this run
/// or any later one. The star buttons call RateGame(1..5), the submit button OnSubmitRating; a
/// rating above 3 opens `urlToOpen`. Registers itself as `instance` when it first runs. Fields
/// are set with the scene.
class RateScript : public engine::Component {
 public:
  static RateScript* instance;
  /// checks made in this run of the game
  static int rateCount;
  /// kept for the scenes that name it; nothing reads it
  static bool rateShown;

  engine::GameObject* ratePopUp = nullptr;
  /// the star images in rating order (index 0 = one star)
  std::vector<engine::GameObject*> stars;
  /// not used
  engine::GameObject* rateBg = nullptr;
  /// the rating selected, 1..number of stars
  int rating = 5;
  /// opened for a good rating; empty means this game's page in the store app
  std::string urlToOpen;

  /// Opens the pop-up when the rule says so.
  virtual void CheckRateToShow();
  void ShowRate();
  void CloseRate();
  /// A star button: stars 1..`count` lit, the rest dark.
  void RateGame(int count);
  void OnSubmitRating();

  template <class Type>
  static void bind(Type& type) {
    type.field("ratePopUp", &RateScript::ratePopUp)
        .field("stars", &RateScript::stars)
        .field("rateBg", &RateScript::rateBg)
        .field("rating", &RateScript::rating)
        .field("urlToOpen", &RateScript::urlToOpen)
        .method("CheckRateToShow", &RateScript::CheckRateToShow)
        .method("ShowRate", &RateScript::ShowRate)
        .method("CloseRate", &RateScript::CloseRate)
        .method("RateGame", &RateScript::RateGame)
        .method("OnSubmitRating", &RateScript::OnSubmitRating);
  }

 protected:
  void onStart() override;
  void onDestroy() override;
};
