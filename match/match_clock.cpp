#include "match/match_clock.hpp"

#include <cmath>
#include <limits>

#include "engine/core/world.hpp"
#include "match/in_game_state_script.hpp"

namespace {

// Whole hundredths of the game time, truncated toward zero; a clock beyond the integer range
// stops at its end instead of wrapping.
std::int32_t hundredths(float timeMatch) {
  const float h = timeMatch * 100.0f;
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  if (h >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (h <= -kMax) return std::numeric_limits<std::int32_t>::min() + 1;
  if (std::isnan(h)) return 0;
  return static_cast<std::int32_t>(h);
}

}  // namespace

void MatchClock::onStart() { inGame = world().findObjectOfType<InGameState_Script>(); }

void MatchClock::onUpdate() {
  if (inGame == nullptr) return;
  if (inGame->state == InGameState::PLAYING)
    timeMatch += world().time().deltaTime() * TRANSFORM_TIME;
  const std::int32_t h = hundredths(timeMatch);
  minutes = h / 6000;
  seconds = (h % 6000) / 100;
}
