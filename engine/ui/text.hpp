#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/enum_names.hpp"

namespace engine {

enum class TextAlign { Left, Center, Right };

/// The names of the values, for scene files, traces and logs.
inline constexpr auto kTextAlignNames = std::to_array<engine::EnumName<TextAlign>>({
    {TextAlign::Left, "Left"},
    {TextAlign::Center, "Center"},
    {TextAlign::Right, "Right"},
});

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

  template <class Type>
  static void bind(Type& type) {
    type.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("colour", &Text::colour)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Text::raycastTarget);
  }
};

}  // namespace engine
