/*
 * Adds a display to the match clock: the base class runs first in both hooks, then minutes and
 * seconds are padded and written to a child label.
 */
#include "presentation/scorer_time_hud.hpp"

#include <cstdlib>

#include "engine/core/game_object.hpp"
#include "engine/ui/text.hpp"

namespace {

// The clock's "00" format: at least two digits, a minus sign in front of the digits.
std::string twoDigits(std::int32_t v) {
  // Widened to 64 bits first, since the magnitude of the smallest 32-bit value does not fit in 32
  // bits.
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(v));
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return v < 0 ? "-" + digits : digits;
}

}  // namespace

std::string formatClock(std::int32_t minutes, std::int32_t seconds) {
  return twoDigits(minutes) + ":" + twoDigits(seconds);
}

void ScorerTimeHUD::onStart() {
  MatchClock::onStart();
  label_ = gameObject().getComponentInChildren<engine::Text>();
}

void ScorerTimeHUD::onUpdate() {
  MatchClock::onUpdate();
  if (hasReferee() && label_ != nullptr) label_->text = formatClock(minutes, seconds);
}
