#pragma once

#include <cstdint>

#include "engine/core/component.hpp"

class InGameState_Script;

/// The game clock: grows while play runs; the referee reads `minutes` to call half time and
/// full time, the trace reads minutes and seconds. The score line's HUD (ScorerTimeHUD) is this
/// clock with a label that shows it.
class MatchClock : public engine::Component {
 public:
  /// game seconds elapsed
  float timeMatch = 0.0f;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  /// game seconds per scaled real second
  float TRANSFORM_TIME = 1.0f;

  template <class Type>
  static void bind(Type& type) {
    type.field("timeMatch", &MatchClock::timeMatch)
        .field("minutes", &MatchClock::minutes)
        .field("seconds", &MatchClock::seconds)
        .field("TRANSFORM_TIME", &MatchClock::TRANSFORM_TIME);
  }

 protected:
  void onStart() override;
  void onUpdate() override;
  /// false without a referee in the scene: the clock then stands and shows nothing new
  bool hasReferee() const { return inGame != nullptr; }

 private:
  InGameState_Script* inGame = nullptr;
};
