#pragma once

#include "engine/core/component.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

/// What a result menu shows about the match just played, filled in each time the menu shows:
/// both teams (flag and name, from the store's team choice), the final score, and the match's
/// summary figures (possession, shots and passes per side, as the match trace counts them).
/// Labels and images are set with the scene; any may be left out.
class ResultSummary : public engine::Component {
 public:
  engine::Image* homeFlag = nullptr;
  engine::Image* awayFlag = nullptr;
  engine::Text* homeName = nullptr;
  engine::Text* awayName = nullptr;
  /// "2 - 1", the user's side first
  engine::Text* score = nullptr;
  /// one line per figure, the user's side first
  engine::Text* figures = nullptr;

  template <class Type>
  static void bind(Type& type) {
    type.field("homeFlag", &ResultSummary::homeFlag)
        .field("awayFlag", &ResultSummary::awayFlag)
        .field("homeName", &ResultSummary::homeName)
        .field("awayName", &ResultSummary::awayName)
        .field("score", &ResultSummary::score)
        .field("figures", &ResultSummary::figures);
  }

 protected:
  void onEnable() override;
};
