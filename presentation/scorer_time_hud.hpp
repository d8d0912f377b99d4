#pragma once

#include <cstdint>
#include <string>

#include "match/match_clock.hpp"

namespace engine {
class Text;
}

/// The match clock on the score line: counts as MatchClock does and shows "mm:ss" in the Text
/// below it.
class ScorerTimeHUD : public MatchClock {
 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  engine::Text* label_ = nullptr;
};

/// Formats a clock as "{0:00}:{1:00}": at least two digits each, zero-padded.
std::string formatClock(std::int32_t minutes, std::int32_t seconds);
