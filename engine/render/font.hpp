#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One glyph placed on the screen: where it goes and which texels of the atlas it shows.
struct GlyphQuad {
  /// x, y, width, height in pixels, y down
  glm::vec4 rect{0.0f};
  /// left, top, right, bottom in atlas texels; divide by Font::atlasSize() when drawing, which
  /// stays right after the atlas grows, since growing keeps every texel where it was
  glm::vec4 texels{0.0f};
};

/// A TrueType face and the glyphs rasterised from it so far, packed in one square coverage
/// atlas (one byte per texel).
///
/// Glyphs are rasterised on first use for each whole pixel size, so text costs a look-up per
/// character once warm. The atlas starts small and doubles (up to kMaxAtlasSize) when a glyph
/// no longer fits; `atlasRevision` changes whenever its texels change, which tells the drawing
/// back-end to upload it again. Text is UTF-8; malformed bytes show as U+FFFD.
class Font {
 public:
  /// The face the game uses for every label.
  static constexpr const char* kDefaultFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  /// texels along one side of the atlas at the start
  static constexpr int kInitialAtlasSize = 512;
  /// texels along one side of the largest atlas
  static constexpr int kMaxAtlasSize = 4096;
  /// pixels; sizes are rounded to whole pixels within 1..kMaxPixelSize
  static constexpr int kMaxPixelSize = 256;

  /// Throws ResourceError naming the file when it cannot be read or holds no usable face.
  static std::unique_ptr<Font> fromFile(const std::filesystem::path& file);
  /// `name` stands for the file in error messages.
  static std::unique_ptr<Font> fromMemory(std::vector<unsigned char> data, const std::string& name);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The quads of `text` at `sizePx` (pixels per em), the first line's top at `topLeft.y`.
  /// Lines break at '\n'. Each line starts at topLeft.x + (boxWidth − its width) × align:
  /// align 0 is left, 0.5 centred and 1 right within a box of boxWidth pixels.
  std::vector<GlyphQuad> layout(std::string_view text, float sizePx, glm::vec2 topLeft,
                                float boxWidth = 0.0f, float align = 0.0f);
  /// Width of the widest line and height of all lines, in pixels.
  glm::vec2 measure(std::string_view text, float sizePx) const;
  /// pixels from one baseline to the next
  float lineHeight(float sizePx) const;
  /// pixels from a line's top to its baseline
  float ascent(float sizePx) const;

  int atlasSize() const { return atlasSize_; }
  /// atlasSize × atlasSize coverage bytes, rows from the top
  const std::vector<unsigned char>& atlasPixels() const { return atlas_; }
  std::uint64_t atlasRevision() const { return revision_; }
  /// Glyphs rasterised so far (all sizes).
  std::size_t glyphCount() const { return glyphs_.size(); }
  const std::string& name() const { return name_; }

 private:
  struct Glyph {
    /// atlas texels; zero size for blank glyphs such as the space
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// pixels from the pen to the bitmap's top-left corner (y down)
    int offsetX = 0;
    int offsetY = 0;
    /// pixels the pen moves on
    float advance = 0.0f;
    bool placed = true;
  };
  struct Face;

  Font(std::vector<unsigned char> data, std::string name, std::unique_ptr<Face> face);
  static int pixelSize(float sizePx);
  float scaleFor(int pixelSize) const;
  const Glyph& glyph(int glyphIndex, int pixelSize);
  float advanceOf(int glyphIndex, int pixelSize) const;
  float kerning(int left, int right, int pixelSize) const;
  int glyphIndexOf(char32_t codepoint) const;
  bool reserve(int width, int height, int& x, int& y);
  void grow();

  std::vector<unsigned char> data_;
  std::string name_;
  std::unique_ptr<Face> face_;
  std::map<std::pair<int, int>, Glyph> glyphs_;
  std::vector<unsigned char> atlas_;
  int atlasSize_ = kInitialAtlasSize;
  // Shelf packing: glyphs fill rows left to right; a row is as high as its tallest glyph.
  int shelfX_ = 1;
  int shelfY_ = 1;
  int shelfHeight_ = 0;
  std::uint64_t revision_ = 1;
  bool warnedFull_ = false;
};

/// Decodes UTF-8 into code points; every malformed or truncated sequence gives one U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace engine
