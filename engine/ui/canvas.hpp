#pragma once

#include <array>
#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/enum_names.hpp"

namespace engine {

/// How a canvas fits its reference layout to the screen.
enum class CanvasScaleMode {
  /// blend the width and height ratios by `matchWidthOrHeight`
  MatchWidthOrHeight,
  /// the smaller ratio: the whole reference layout stays on any screen, and the canvas grows
  /// past it in the other direction (letterboxing, with the corners' widgets in the corners)
  Expand,
};

/// The names of the values, for scene files, traces and logs.
inline constexpr auto kCanvasScaleModeNames = std::to_array<engine::EnumName<CanvasScaleMode>>({
    {CanvasScaleMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
    {CanvasScaleMode::Expand, "Expand"},
});

/// Root of a widget tree: its rectangle is the whole screen, and it scales the reference pixels
/// of the widgets below it to screen pixels so that a layout authored for
/// `referenceResolution` fits any screen.
///
/// The scale blends the width ratio and the height ratio of screen to reference in log space:
/// `matchWidthOrHeight` 0 follows the width, 1 the height, 0.5 sits between. Canvases with a
/// higher `sortOrder` are drawn later and hit first. Fields are set with the scene; the screen
/// size comes from the world's overlay canvas.
class Canvas : public Component {
 public:
  /// reference pixels
  glm::vec2 referenceResolution{1280.0f, 720.0f};
  CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
  /// 0 = match the width, 1 = match the height (MatchWidthOrHeight only)
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;
  /// whether the keyboard and gamepad focus visits its controls (engine/ui/focus_navigation.hpp)
  bool navigable = true;

  /// Screen pixels per reference pixel.
  float scaleFactor() const;
  /// The screen in pixels.
  glm::vec2 screenSize() const;
  /// The canvas rectangle in reference pixels (the screen divided by the scale).
  glm::vec2 size() const;

  template <class Type>
  static void bind(Type& type) {
    type.field("referenceResolution", &Canvas::referenceResolution)
        .field("scaleMode", &Canvas::scaleMode)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder)
        .field("navigable", &Canvas::navigable);
  }
};

}  // namespace engine
