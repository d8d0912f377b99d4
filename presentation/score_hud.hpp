#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.hpp"

namespace engine {
class Text;
}

class InGameState_Script;

/// The score line: local goals, exactly 44 spaces, visiting goals.
class ScoreHUD : public engine::Component {
 public:
 protected:
  void onStart() override;
  void onLateUpdate() override;

 private:
  InGameState_Script* inGame = nullptr;
  engine::Text* label_ = nullptr;
};

std::string formatScore(std::int32_t local, std::int32_t visiting);
