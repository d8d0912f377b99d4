#pragma once

#include "engine/core/component.hpp"

/// The timed cross-promotion step: 3 s of game time after its object is created it runs
/// ShowCrossPromotionAd, which logs whether the step has already run in this game and marks
/// it. Nothing is shown.
class CrossPromotionCall : public engine::Component {
 public:
  /// set once the cross-promotion step has run in this run of the game
  static bool crossPromotionShown;

  void ShowCrossPromotionAd();

  template <class Type>
  static void bind(Type& type) {
    type.method("ShowCrossPromotionAd", &CrossPromotionCall::ShowCrossPromotionAd);
  }

 protected:
  void onCreate() override;
};
