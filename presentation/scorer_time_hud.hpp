#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.hpp"

namespace engine {
class Text;
}

class InGameState_Script;

/// The game clock: grows while play runs and shows "mm:ss"; the referee reads `minutes` to call
/// half time and full time.
class ScorerTimeHUD : public engine::Component {
 public:
  /// game seconds elapsed
  float timeMatch = 0.0f;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  /// game seconds per scaled real second
  float TRANSFORM_TIME = 1.0f;

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  InGameState_Script* inGame = nullptr;
  engine::Text* label_ = nullptr;
};

/// Formats a clock as "{0:00}:{1:00}": at least two digits each, zero-padded.
std::string formatClock(std::int32_t minutes, std::int32_t seconds);
