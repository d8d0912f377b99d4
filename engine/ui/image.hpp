#pragma once

#include <array>
#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/enum_names.hpp"

namespace engine {

class Sprite;

enum class ImageType { Simple, Filled };

/// The names of the values, for scene files, traces and logs.
inline constexpr auto kImageTypeNames = std::to_array<engine::EnumName<ImageType>>({
    {ImageType::Simple, "Simple"},
    {ImageType::Filled, "Filled"},
});

/// A picture filling its RectLayout: a sprite (or a plain rectangle when none), tinted.
///
/// A Filled image shows only the left `fillAmount` of itself, which is how progress bars are
/// made. Game code writes the fields and the fill at any time; the drawing back-end reads them.
class Image : public Component {
 public:
  /// none draws a plain rectangle in `colour`
  Sprite* sprite = nullptr;
  /// linear RGBA, 0..1
  glm::vec4 colour{1.0f};
  ImageType type = ImageType::Simple;
  /// Whether the image catches pointers (and so hides widgets below it from them).
  bool raycastTarget = true;

  /// 0..1, the visible part of a Filled image, measured from its left edge.
  float fillAmount() const { return fillAmount_; }
  /// Values outside 0..1 are clamped; NaN reads as 0.
  void setFillAmount(float amount);

  /// The part of screenRect that shows: all of it for Simple, the left fillAmount for Filled.
  glm::vec4 visibleScreenRect() const;

  template <class Type>
  static void bind(Type& type) {
    type.field("colour", &Image::colour)
        .field("type", &Image::type)
        .field("raycastTarget", &Image::raycastTarget)
        .field("sprite", &Image::sprite)
        .template property<float>("fillAmount", [](Image& i, float v) { i.setFillAmount(v); });
  }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
