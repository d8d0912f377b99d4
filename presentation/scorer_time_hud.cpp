#include "presentation/scorer_time_hud.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/text.hpp"
#include "match/in_game_state_script.hpp"

namespace {

// The clock's "00" format: at least two digits, a minus sign in front of the digits.
std::string twoDigits(std::int32_t v) {
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(v));
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return v < 0 ? "-" + digits : digits;
}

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

std::string formatClock(std::int32_t minutes, std::int32_t seconds) {
  return twoDigits(minutes) + ":" + twoDigits(seconds);
}

void ScorerTimeHUD::onStart() {
  inGame = world().findObjectOfType<InGameState_Script>();
  label_ = gameObject().getComponentInChildren<engine::Text>();
}

void ScorerTimeHUD::onUpdate() {
  if (inGame == nullptr) return;
  if (inGame->state == InGameState::PLAYING)
    timeMatch += world().time().deltaTime() * TRANSFORM_TIME;
  const std::int32_t h = hundredths(timeMatch);
  minutes = h / 6000;
  seconds = (h % 6000) / 100;
  if (label_ != nullptr) label_->text = formatClock(minutes, seconds);
}
