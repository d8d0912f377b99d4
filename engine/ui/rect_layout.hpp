#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {

class Canvas;

/// The screen rectangle of a widget, laid out against its parent's rectangle.
///
/// Layout space is in reference pixels with x to the right and y up from the parent's
/// bottom-left corner. The anchors are fractions of the parent's rectangle: equal anchors pin a
/// point of the parent, different ones stretch with it. `sizeDelta` is added to the span between
/// the anchors, and `anchoredPosition` moves the `pivot` (a fraction of the widget's own
/// rectangle) away from the anchor point. The parent is the nearest ancestor with a RectLayout
/// or a Canvas; a Canvas stands for the whole screen. Set with the scene or by game code; read
/// by the UI system for hit-testing and by the drawing back-end.
class RectLayout : public Component {
 public:
  /// fractions of the parent rectangle, (0, 0) bottom-left
  glm::vec2 anchorMin{0.5f};
  /// fractions of the parent rectangle, (1, 1) top-right
  glm::vec2 anchorMax{0.5f};
  /// fraction of the own rectangle that anchoredPosition places
  glm::vec2 pivot{0.5f};
  /// reference pixels from the anchor point to the pivot, y up
  glm::vec2 anchoredPosition{0.0f};
  /// reference pixels added to the anchor span
  glm::vec2 sizeDelta{100.0f, 100.0f};

  /// x, y, width, height in reference pixels from the canvas's bottom-left corner, y up.
  glm::vec4 canvasRect() const;
  /// x, y, width, height in screen pixels, y down from the screen's top-left corner.
  glm::vec4 screenRect() const;
  /// Whether a screen point (pixels, y down) lies inside screenRect (left and top edges count,
  /// right and bottom do not, so neighbouring widgets never share a point).
  bool containsScreenPoint(glm::vec2 point) const;
  /// The canvas this widget is laid out on, or null when it has none above it.
  Canvas* canvas() const;

  template <class Type>
  static void bind(Type& type) {
    type.field("anchorMin", &RectLayout::anchorMin)
        .field("anchorMax", &RectLayout::anchorMax)
        .field("pivot", &RectLayout::pivot)
        .field("anchoredPosition", &RectLayout::anchoredPosition)
        .field("sizeDelta", &RectLayout::sizeDelta);
  }
};

}  // namespace engine
