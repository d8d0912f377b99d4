#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Font;
class Texture;

/// What a run of quads samples: nothing (plain colour), an image, or a font's coverage atlas.
struct OverlaySource {
  enum class Kind { Colour, Image, Glyphs };
  Kind kind = Kind::Colour;
  const Texture* texture = nullptr;
  Font* font = nullptr;

  static OverlaySource colour() { return {}; }
  static OverlaySource image(const Texture* texture) {
    return texture != nullptr ? OverlaySource{Kind::Image, texture, nullptr} : OverlaySource{};
  }
  static OverlaySource glyphs(Font& font) { return {Kind::Glyphs, nullptr, &font}; }
  bool operator==(const OverlaySource&) const = default;
};

/// One vertex as the overlay's vertex buffer holds it.
struct OverlayVertex {
  /// screen pixels, y down
  glm::vec2 position;
  /// 0..1 across an image; atlas texels for glyphs
  glm::vec2 uv;
  /// linear RGBA, 0..1
  glm::vec4 colour;
};

/// A run of consecutive quads with one source: one draw call.
struct OverlayCommand {
  OverlaySource source;
  /// first index into OverlayBatch::indices()
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

/// 2D quads in drawing order, merged into as few draw calls as the order allows: a quad with
/// the same source as the one before it joins its command. Filled by the widget painter and the
/// immediate-mode canvas during a frame, drawn and cleared by the overlay renderer. Plain data,
/// so what a frame draws is tested without a GPU.
class OverlayBatch {
 public:
  /// A quad over `rect` (x, y, width, height in pixels, y down) showing the part `uv` (left,
  /// top, right, bottom) of the source. Quads with no area or a transparent colour are dropped.
  void addQuad(glm::vec4 rect, glm::vec4 uv, glm::vec4 colour, const OverlaySource& source);
  void clear();
  bool empty() const { return commands_.empty(); }

  const std::vector<OverlayVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<OverlayCommand>& commands() const { return commands_; }
  std::size_t quadCount() const { return vertices_.size() / 4; }

 private:
  std::vector<OverlayVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<OverlayCommand> commands_;
};

}  // namespace engine
