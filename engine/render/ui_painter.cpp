/*
 * Turns widgets into quads of an overlay batch. paintWidgets() takes the ordered list from the
 * world's installed UI system, or from a temporary one, and hands each object's enabled images to
 * paintImage() and then its enabled texts to paintText(). Both work in screen rectangles held as
 * x, y, width, height, and quads are added in drawing order, so the order of these calls decides
 * what covers what.
 */
#include "engine/render/ui_painter.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/font.hpp"
#include "engine/render/overlay_batch.hpp"
#include "engine/resources/sprite.hpp"
#include "engine/resources/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

namespace {

/// The sprite's rectangle as fractions of its texture (left, top, right, bottom).
glm::vec4 spriteUv(const Sprite& sprite) {
  const Texture* texture = sprite.texture();
  // A texture without a positive size would mean dividing by zero below, so the full range stands
  // in.
  if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0)
    return {0.0f, 0.0f, 1.0f, 1.0f};
  // On a texture 64 wide, a sprite at x 16 with width 32 spans 0.25 to 0.75.
  const PixelRect& r = sprite.rect();
  const float w = static_cast<float>(texture->width());
  const float h = static_cast<float>(texture->height());
  return {static_cast<float>(r.x) / w, static_cast<float>(r.y) / h,
          static_cast<float>(r.x + r.width) / w, static_cast<float>(r.y + r.height) / h};
}

void paintImage(const Image& image, OverlayBatch& batch) {
  const glm::vec4 rect = image.visibleScreenRect();
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
  OverlaySource source = OverlaySource::colour();
  if (image.sprite != nullptr && image.sprite->texture() != nullptr) {
    uv = spriteUv(*image.sprite);
    source = OverlaySource::image(image.sprite->texture());
  }
  // Only the right edge moves: a range of 0.25 to 0.75 at fill 0.5 ends at 0.5, so the sprite is
  // cut, not squeezed.
  if (image.type == ImageType::Filled) uv.z = uv.x + (uv.z - uv.x) * image.fillAmount();
  batch.addQuad(rect, uv, image.colour, source);
}

float alignFraction(TextAlign align) {
  switch (align) {
    case TextAlign::Left:
      return 0.0f;
    case TextAlign::Center:
      return 0.5f;
    case TextAlign::Right:
      return 1.0f;
  }
  // Reached only by a value outside the enum, which then counts as left.
  return 0.0f;
}

void paintText(const Text& text, const RectLayout& layout, OverlayBatch& batch, Font& font) {
  if (text.text.empty()) return;
  const Canvas* canvas = layout.canvas();
  const float size = text.fontSize * (canvas != nullptr ? canvas->scaleFactor() : 1.0f);
  const glm::vec4 rect = layout.screenRect();
  const glm::vec2 extent = font.measure(text.text, size);
  // Half the spare height goes above the text: 20 high in a rectangle 40 high at y 100 starts at
  // 110. Text taller than the rectangle sticks out equally at top and bottom.
  const glm::vec2 topLeft{rect.x, rect.y + (rect.w - extent.y) * 0.5f};
  for (const GlyphQuad& q :
       font.layout(text.text, size, topLeft, rect.z, alignFraction(text.alignment))) {
    batch.addQuad(q.rect, q.texels, text.colour, OverlaySource::glyphs(font));
  }
}

}  // namespace

void paintWidgets(World& world, OverlayBatch& batch, Font* font) {
  const UiSystem* installed = UiSystem::of(world);
  // The draw order does not depend on any pointer, so a world without a router still draws.
  const std::vector<GameObject*> list =
      installed != nullptr ? installed->drawList() : UiSystem(world).drawList();
  for (GameObject* o : list) {
    const RectLayout* layout = o->getComponent<RectLayout>();
    for (const Image* image : o->getComponents<Image>()) {
      if (image->isActiveAndEnabled()) paintImage(*image, batch);
    }
    // The images are already in the batch here, so a missing font costs only the text.
    if (font == nullptr) continue;
    for (const Text* text : o->getComponents<Text>()) {
      if (text->isActiveAndEnabled()) paintText(*text, *layout, batch, *font);
    }
  }
}

}  // namespace engine
