#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.hpp"

namespace engine {

enum class TextAlign { Left, Center, Right };

/// A text label inside its RectLayout. Game code writes `text` whenever the label should change;
/// the drawing back-end reads the fields every frame.
class Text : public Component {
 public:
  std::string text;
  /// reference pixels
  float fontSize = 24.0f;
  /// linear RGBA, 0..1
  glm::vec4 colour{1.0f};
  TextAlign alignment = TextAlign::Left;
  /// Whether the label catches pointers (and so hides widgets below it from them).
  bool raycastTarget = true;
};

}  // namespace engine
