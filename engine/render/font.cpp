/*
 * Turns UTF-8 text into textured quads over a coverage atlas that fills on demand. layout decodes
 * the text, sums each line's width from kerning and advances, then asks glyph for each character.
 * glyph looks in a cache keyed by glyph index and pixel size, and on a miss reserves a cell and
 * rasterises into it. reserve may call grow, which replaces the pixel vector, so the atlas pointer
 * and row stride must be read after it. measure repeats the width sums without touching the atlas.
 */
#include "engine/render/font.hpp"

#include <spdlog/spdlog.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/resources/resource_error.hpp"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Texels left empty around each glyph, so that filtering never bleeds a neighbour in.
constexpr int kPadding = 1;

}  // namespace

// The lead byte gives the sequence length and the top bits; each continuation byte then adds six
// bits. E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is an upper bound.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    // Smallest code point that needs this sequence length; anything below it is an overlong form.
    // C0 80 decodes to 0, which is under 0x80, and so is rejected.
    char32_t minimum = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
      minimum = 0x10000;
    } else {
      // A stray continuation byte or an impossible lead costs one byte, so decoding resumes at the
      // next one.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are as malformed as a cut sequence.
    if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      // A complete but forbidden sequence is skipped whole. A cut one resumes at the byte that
      // broke it, which may be a valid character: E2 82 41 gives U+FFFD and then 'A'.
      i = ok ? j : std::max(j, i + 1);
      continue;
    }
    out.push_back(cp);
    i = j;
  }
  return out;
}

// Defined here so that the header needs no stb_truetype. The metrics are in unscaled font units,
// with y up, so descent is normally negative.
struct Font::Face {
  stbtt_fontinfo info{};
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
};

std::unique_ptr<Font> Font::fromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ResourceError(file, "", "cannot open the font file");
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  return fromMemory(std::move(data), file.string());
}

// Checks the bytes before a Font exists, so a constructed Font has a face that initialised and has
// a positive height.
std::unique_ptr<Font> Font::fromMemory(std::vector<unsigned char> data, const std::string& name) {
  auto face = std::make_unique<Face>();
  // Index 0 picks the first face of a font collection. Empty data gets -1 here, so that
  // stb_truetype is not handed a buffer with nothing in it.
  const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || stbtt_InitFont(&face->info, data.data(), offset) == 0) {
    throw ResourceError(name, "", "not a TrueType font");
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  if (face->ascent - face->descent <= 0)
    throw ResourceError(name, "hhea", "the face has no height");
  // The constructor is private, which std::make_unique cannot reach.
  return std::unique_ptr<Font>(new Font(std::move(data), name, std::move(face)));
}

Font::Font(std::vector<unsigned char> data, std::string name, std::unique_ptr<Face> face)
    : data_(std::move(data)), name_(std::move(name)), face_(std::move(face)) {
  // stbtt keeps pointers into the bytes; the vector was moved, not copied, so they still hold.
  atlas_.assign(static_cast<std::size_t>(atlasSize_) * static_cast<std::size_t>(atlasSize_), 0);
}

// Must stay in this source file: destroying face_ needs the complete Face type, which the header
// only declares.
Font::~Font() = default;

// Rounds to the whole size that keys the glyph cache: 15.6 becomes 16, and 0.2 rounds to 0 and is
// raised to 1. NaN and infinity have no rounded integer, so they give 1.
int Font::pixelSize(float sizePx) {
  if (!std::isfinite(sizePx)) return 1;
  return std::clamp(static_cast<int>(std::lround(sizePx)), 1, kMaxPixelSize);
}

float Font::scaleFor(int size) const {
  return stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(size));
}

// Descent is subtracted because it lies below the baseline as a negative number. With ascent 1900,
// descent -500, no gap and 2048 units per em, size 16 gives 2400 × 16 / 2048 = 18.75 pixels.
float Font::lineHeight(float sizePx) const {
  return static_cast<float>(face_->ascent - face_->descent + face_->lineGap) *
         scaleFor(pixelSize(sizePx));
}

float Font::ascent(float sizePx) const {
  return static_cast<float>(face_->ascent) * scaleFor(pixelSize(sizePx));
}

// Index 0 is the face's own missing-glyph shape; it is still returned, and drawn, when the face
// has no replacement mark either.
int Font::glyphIndexOf(char32_t codepoint) const {
  const int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint));
  if (index != 0 || codepoint == kReplacement) return index;
  // A character the face lacks shows as the replacement mark where the face has one.
  return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(kReplacement));
}

float Font::advanceOf(int glyphIndex, int size) const {
  int advance = 0;
  int bearing = 0;
  stbtt_GetGlyphHMetrics(&face_->info, glyphIndex, &advance, &bearing);
  return static_cast<float>(advance) * scaleFor(size);
}

// A negative left index means that no glyph precedes this one on the line, so there is no pair to
// kern.
float Font::kerning(int left, int right, int size) const {
  if (left < 0) return 0.0f;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, left, right)) * scaleFor(size);
}

// Doubles the side and copies row by row, because the stride changes: in going from 512 to 1024,
// texel (3, 2) moves from byte 1027 to byte 2051 but keeps its coordinates. Cached glyphs and
// quads already handed out therefore stay valid.
void Font::grow() {
  const int old = atlasSize_;
  const int size = old * 2;
  std::vector<unsigned char> bigger(static_cast<std::size_t>(size) * static_cast<std::size_t>(size),
                                    0);
  for (int row = 0; row < old; ++row) {
    std::copy_n(atlas_.begin() + static_cast<std::ptrdiff_t>(row) * old, old,
                bigger.begin() + static_cast<std::ptrdiff_t>(row) * size);
  }
  atlas_.swap(bigger);
  atlasSize_ = size;
  ++revision_;
}

// Finds a cell for a bitmap and puts its top-left texel in x and y, which are left unset on
// failure. In a new atlas a 20 × 30 glyph lands at (1, 1), moves shelfX_ to 22 and makes the shelf
// 31 high, so the next shelf starts at y 32.
bool Font::reserve(int width, int height, int& x, int& y) {
  const int w = width + kPadding;
  const int h = height + kPadding;
  while (true) {
    // A full row is closed by moving down by its tallest cell. The fit is tested again afterwards,
    // since the new shelf may be too low or the glyph wider than the whole atlas.
    if (shelfX_ + w > atlasSize_) {
      shelfY_ += shelfHeight_;
      shelfX_ = kPadding;
      shelfHeight_ = 0;
    }
    if (shelfX_ + w <= atlasSize_ && shelfY_ + h <= atlasSize_) break;
    if (atlasSize_ >= kMaxAtlasSize) return false;
    // The shelves stay where they are; the new room is to the right and below. Rows already
    // started may run on into the widened part.
    grow();
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// The reference stays valid while further glyphs are added, as std::map does not move its
// elements.
const Font::Glyph& Font::glyph(int glyphIndex, int size) {
  const auto key = std::make_pair(glyphIndex, size);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  const float scale = scaleFor(size);
  Glyph g;
  g.advance = advanceOf(glyphIndex, size);
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  // The box is relative to the pen on the baseline with y down, so offsetY is negative for a glyph
  // that rises above the baseline.
  stbtt_GetGlyphBitmapBox(&face_->info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
  g.offsetX = x0;
  g.offsetY = y0;
  const int w = x1 - x0;
  const int h = y1 - y0;
  if (w > 0 && h > 0 && stbtt_IsGlyphEmpty(&face_->info, glyphIndex) == 0) {
    int ax = 0;
    int ay = 0;
    if (reserve(w, h, ax, ay)) {
      // atlas_ and atlasSize_ are read only now because reserve may have grown the atlas.
      stbtt_MakeGlyphBitmap(&face_->info,
                            atlas_.data() + static_cast<std::ptrdiff_t>(ay) * atlasSize_ + ax, w, h,
                            atlasSize_, scale, scale, glyphIndex);
      g.x = ax;
      g.y = ay;
      g.width = w;
      g.height = h;
      ++revision_;
    } else {
      // The entry is cached even without a cell, so its advance still spaces the text and later
      // uses do not try to place it again.
      g.placed = false;
      if (!warnedFull_) {
        warnedFull_ = true;
        spdlog::warn("Font {}: the glyph atlas is full at {}x{}; further glyphs are left out",
                     name_, kMaxAtlasSize, kMaxAtlasSize);
      }
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

// Handles each line in two passes, since the alignment needs the full width before the first glyph
// is placed. Glyphs new to the atlas are rasterised on the way, so atlasRevision() should be read
// after this call.
std::vector<GlyphQuad> Font::layout(std::string_view text, float sizePx, glm::vec2 topLeft,
                                    float boxWidth, float align) {
  const int size = pixelSize(sizePx);
  const float baselineStep = lineHeight(sizePx);
  const float top = ascent(sizePx);
  const std::u32string codepoints = decodeUtf8(text);
  std::vector<GlyphQuad> quads;
  quads.reserve(codepoints.size());

  std::size_t lineStart = 0;
  int line = 0;
  // The equality lets an empty last line through, as after a trailing '\n'; the break at the
  // bottom ends the loop once the text is used up.
  while (lineStart <= codepoints.size()) {
    std::size_t lineEnd = codepoints.find(U'\n', lineStart);
    if (lineEnd == std::u32string::npos) lineEnd = codepoints.size();
    const std::u32string_view lineText(codepoints.data() + lineStart, lineEnd - lineStart);

    float width = 0.0f;
    int previous = -1;
    for (char32_t cp : lineText) {
      if (cp == U'\r') continue;
      const int index = glyphIndexOf(cp);
      width += kerning(previous, index, size) + advanceOf(index, size);
      previous = index;
    }
    // With a box of 200, a width of 80 and align 0.5, the pen starts 60 pixels to the right of
    // topLeft.x.
    float pen = topLeft.x + (boxWidth - width) * align;
    // Rounded from the full offset for each line, so rounding errors do not add up down the text.
    const float baseline = std::round(topLeft.y + top + baselineStep * static_cast<float>(line));
    previous = -1;
    for (char32_t cp : lineText) {
      if (cp == U'\r') continue;
      const int index = glyphIndexOf(cp);
      pen += kerning(previous, index, size);
      previous = index;
      const Glyph& g = glyph(index, size);
      if (g.placed && g.width > 0) {
        // Whole pixels keep the coverage texels one to one with the screen's.
        const float x = std::round(pen) + static_cast<float>(g.offsetX);
        const float y = baseline + static_cast<float>(g.offsetY);
        quads.push_back(
            GlyphQuad{{x, y, static_cast<float>(g.width), static_cast<float>(g.height)},
                      {static_cast<float>(g.x), static_cast<float>(g.y),
                       static_cast<float>(g.x + g.width), static_cast<float>(g.y + g.height)}});
      }
      // The pen keeps its fraction; only the quad's position is rounded, so spacing errors do not
      // build up along the line.
      pen += g.advance;
    }
    if (lineEnd == codepoints.size()) break;
    lineStart = lineEnd + 1;
    ++line;
  }
  return quads;
}

// Must use the same kerning and advance sums as layout, or aligned text would not match its
// measured box. Empty text is zero wide but one line high.
glm::vec2 Font::measure(std::string_view text, float sizePx) const {
  const int size = pixelSize(sizePx);
  const std::u32string codepoints = decodeUtf8(text);
  float widest = 0.0f;
  float width = 0.0f;
  int lines = 1;
  int previous = -1;
  for (char32_t cp : codepoints) {
    if (cp == U'\n') {
      widest = std::max(widest, width);
      width = 0.0f;
      previous = -1;
      ++lines;
      continue;
    }
    if (cp == U'\r') continue;
    const int index = glyphIndexOf(cp);
    width += kerning(previous, index, size) + advanceOf(index, size);
    previous = index;
  }
  widest = std::max(widest, width);
  return {widest, lineHeight(sizePx) * static_cast<float>(lines)};
}

}  // namespace engine
