/*
 * Checks the 2D overlay from decoding text up to pixels on a framebuffer. A font lays strings out
 * as glyph quads cut from an atlas, widgets and components' overlay passes add quads to an
 * OverlayBatch, the batch joins neighbours of one source into commands, and the renderer draws
 * those with GL. The last two tests open a GL context and skip where none can be made; the others
 * compare quads, vertices or events directly. Tests that give a world a canvas of their own take
 * it back before that canvas is destroyed.
 */
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/font.hpp"
#include "engine/render/overlay_batch.hpp"
#include "engine/render/overlay_layer.hpp"
#include "engine/render/overlay_renderer.hpp"
#include "engine/render/overlay_screen_canvas.hpp"
#include "engine/render/ui_painter.hpp"
#include "engine/resources/resource_error.hpp"
#include "engine/resources/sprite.hpp"
#include "engine/resources/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/engine/offscreen_gl.hpp"
#include "tests/temp_folder.hpp"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

Font& dejaVu() {
  // Loaded on first use and shared by the tests that call this, together with its atlas. A test
  // that needs an atlas in its starting state has to load its own font.
  static std::unique_ptr<Font> font = Font::fromFile(Font::kDefaultFile);
  return *font;
}

/// Runs one scripted step of device input per frame.
class ScriptedDevice final : public InputDevice {
 public:
  std::vector<std::function<void(Input&)>> frames;
  void poll(Input& input) override {
    // Once the script has run out nothing more is sent, and a finger that is down stays down.
    if (next_ < frames.size()) frames[next_++](input);
  }

 private:
  std::size_t next_ = 0;
};

RectLayout& place(GameObject& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                  glm::vec2 size) {
  auto& r = o.addComponent<RectLayout>();
  // Equal anchors make sizeDelta the widget's full size, and the pivot picks which of its points
  // sits at the position.
  r.anchorMin = anchor;
  r.anchorMax = anchor;
  r.pivot = pivot;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string want;
};

TEST(Font, DecodesUtf8AndMarksEveryMalformedSequence) {
  // Some literals are split because a hex escape takes in every hex digit that follows: "\xB1a"
  // would be read as one escape, not as a byte and the letter a.
  const Utf8Case cases[] = {
      {"ascii", "Chile 2", U"Chile 2"},
      {"two bytes",
       "Espa\xC3\xB1"
       "a",
       U"Espa\u00F1a"},
      {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
      {"four bytes", "\xF0\x9F\x8F\x86", U"\U0001F3C6"},
      {"cut at the end", "ab\xC3", U"ab\uFFFD"},
      {"cut by a new lead",
       "\xE2\x82"
       "A",
       U"\uFFFDA"},
      {"stray continuation",
       "a\x80"
       "b",
       U"a\uFFFDb"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
      {"past unicode", "\xF4\x90\x80\x80", U"\uFFFD"},
  };
  // A broken sequence gives one replacement mark however many bytes it has: the three bytes of the
  // surrogate become one U+FFFD. Decoding goes on at the first byte that cannot belong to the
  // sequence, so the A after a cut one survives.
  for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.want) << c.name;
}

TEST(Font, BadFilesNameTheFile) {
  const test_support::TempFolder folder("nutmeg_font_test");
  const std::filesystem::path& dir = folder.path;
  const auto notAFont = dir / "notes.ttf";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // font loader opens the file.
  std::ofstream(notAFont) << "these are not glyphs";
  for (const auto& file : {notAFont, dir / "missing.ttf"}) {
    try {
      // Has to throw; reaching the next line is the failure.
      Font::fromFile(file);
      ADD_FAILURE() << file << " loaded";
    } catch (const ResourceError& e) {
      EXPECT_EQ(e.file(), file);
      // The message has to carry the file name too, for places that show just the text of the
      // error.
      EXPECT_NE(std::string(e.what()).find(file.filename().string()), std::string::npos)
          << e.what();
    }
  }
}

TEST(Font, LinesAreAlignedInTheirBoxAndStackedByLineHeight) {
  Font& font = dejaVu();
  const float size = 20.0f;
  const float box = 400.0f;
  const glm::vec2 origin{10.0f, 50.0f};
  const float wide = font.measure("WWWW", size).x;
  const float narrow = font.measure("ii", size).x;
  ASSERT_GT(wide, narrow);
  // A text of several lines is as wide as its widest line and as tall as its number of lines times
  // the line height.
  EXPECT_NEAR(font.measure("WWWW\nii", size).x, wide, 1e-3f);
  EXPECT_NEAR(font.measure("WWWW\nii", size).y, 2.0f * font.lineHeight(size), 1e-3f);

  for (float align : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(align);
    const auto quads = font.layout("WWWW\nii", size, origin, box, align);
    // Four glyphs and two: the line break itself makes no quad.
    ASSERT_EQ(quads.size(), 6u);
    // Each line on its own, placed where the box and its own width put it.
    const auto first = font.layout("WWWW", size, {origin.x + (box - wide) * align, origin.y});
    // The shorter line gets its own shift. With align 0.5 it starts (400 - narrow) / 2 from the
    // left, farther in than the wide line, and one line height lower.
    const auto second = font.layout(
        "ii", size, {origin.x + (box - narrow) * align, origin.y + font.lineHeight(size)});
    // Compared exactly: the same pen position must give the same quads, whether a line is laid out
    // alone or as part of a text.
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ(quads[i].rect, first[i].rect) << "first line, glyph " << i;
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_EQ(quads[4 + i].rect, second[i].rect) << "second line, glyph " << i;
  }
  const auto left = font.layout("ii", size, origin, box, 0.0f);
  const auto right = font.layout("ii", size, origin, box, 1.0f);
  // From left to right aligned a line moves by the room left over in the box, give or take a pixel
  // of rounding.
  EXPECT_NEAR(right[0].rect.x - left[0].rect.x, box - narrow, 1.0f);
}

TEST(Font, SpacesAdvanceWithoutQuadsAndSizesScaleGlyphs) {
  Font& font = dejaVu();
  const auto spaced = font.layout("0 0", 30.0f, {0, 0});
  ASSERT_EQ(spaced.size(), 2u);
  const auto tight = font.layout("00", 30.0f, {0, 0});
  // The space leaves no quad, but pushes the second zero on by its own advance.
  EXPECT_NEAR(spaced[1].rect.x - tight[1].rect.x, font.measure(" ", 30.0f).x, 1.0f);

  const auto small = font.layout("H", 12.0f, {0, 0});
  const auto big = font.layout("H", 48.0f, {0, 0});
  ASSERT_EQ(small.size(), 1u);
  ASSERT_EQ(big.size(), 1u);
  // 48 over 12 is 4; the tolerance allows for glyph heights being rounded to whole texels, which
  // weighs most at the small size.
  EXPECT_NEAR(big[0].rect.w / small[0].rect.w, 4.0f, 0.5f);
  // Glyph quads show exactly their own texels, one to one.
  EXPECT_EQ(big[0].rect.z, big[0].texels.z - big[0].texels.x);
  // rect holds x, y, width and height, while texels holds two opposite corners, so the glyph's
  // texel size is a difference.
  EXPECT_EQ(big[0].rect.w, big[0].texels.w - big[0].texels.y);
}

TEST(Font, GrowingTheAtlasKeepsEveryPlacedGlyph) {
  // A font of its own, as the shared one's atlas may already have grown in earlier tests.
  auto font = Font::fromFile(Font::kDefaultFile);
  const auto first = font->layout("Q", 40.0f, {0, 0});
  ASSERT_EQ(first.size(), 1u);
  const glm::vec4 t = first[0].texels;
  // Copies the glyph's box row by row, with the right and lower edges left out. The atlas has one
  // byte per texel, and its size is read anew at each access because it is the row stride, which
  // changes when the atlas grows.
  auto texelsOf = [&](const glm::vec4& r) {
    std::vector<unsigned char> out;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.w); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.z); ++x) {
        out.push_back(font->atlasPixels()[static_cast<std::size_t>(y) * font->atlasSize() + x]);
      }
    }
    return out;
  };
  const auto before = texelsOf(t);
  // Guards the comparison below: an empty box would also look unchanged after the growth.
  ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](unsigned char v) { return v > 0; }));

  const int startSize = font->atlasSize();
  const auto revision = font->atlasRevision();
  // Each new size needs its own glyphs, so larger and larger alphabets are laid out until the
  // atlas has to grow.
  for (int size = 60; size <= 140 && font->atlasSize() == startSize; size += 10) {
    font->layout("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                 static_cast<float>(size), {0, 0});
  }
  ASSERT_GT(font->atlasSize(), startSize);
  // The revision is how a user of the atlas can tell that its pixels have changed.
  EXPECT_GT(font->atlasRevision(), revision);
  // Read at the same coordinates but with the new stride, so growing has to move the old rows to
  // keep each glyph in its place.
  EXPECT_EQ(texelsOf(t), before) << "the old glyph moved or was overwritten";
  const auto again = font->layout("Q", 40.0f, {0, 0});
  EXPECT_EQ(again[0].texels, t) << "a cached glyph is not rasterised again";
}

TEST(OverlayBatch, RunsOfOneSourceShareACommand) {
  Texture a("a", 1, 1, {255, 255, 255, 255});
  Texture b("b", 1, 1, {255, 255, 255, 255});
  const glm::vec4 white{1.0f};
  OverlayBatch batch;
  const glm::vec4 r{0, 0, 10, 10};
  const glm::vec4 uv{0, 0, 1, 1};
  batch.addQuad(r, uv, white, OverlaySource::image(&a));
  batch.addQuad(r, uv, white, OverlaySource::image(&a));
  batch.addQuad(r, uv, white, OverlaySource::image(&b));
  batch.addQuad(r, uv, white, OverlaySource::colour());
  batch.addQuad(r, uv, white, OverlaySource::image(nullptr));  // no texture is a plain colour
  batch.addQuad(r, uv, white, OverlaySource::image(&a));
  // The six quads form the runs a a, b, colour with no texture, and a. The last a does not join
  // the first run, as that would draw it before the quads it has to cover.
  ASSERT_EQ(batch.commands().size(), 4u);
  // A quad takes six indices, so the runs of 2, 1, 2 and 1 quads count 12, 6, 12 and 6.
  const std::uint32_t wantCounts[] = {12, 6, 12, 6};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(batch.commands()[i].indexCount, wantCounts[i]) << i;
  // Five quads come before the last run: 5 × 6 = 30.
  EXPECT_EQ(batch.commands()[3].firstIndex, 30u);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // No width, a negative height, a NaN position and a NaN size.
  const glm::vec4 dropped[] = {{0, 0, 0, 10}, {0, 0, 10, -1}, {nan, 0, 10, 10}, {0, 0, nan, 10}};
  for (const auto& d : dropped) batch.addQuad(d, uv, white, OverlaySource::colour());
  batch.addQuad(r, uv, {1, 1, 1, 0}, OverlaySource::colour());
  EXPECT_EQ(batch.quadCount(), 6u) << "empty, broken or invisible quads are not drawn";
  // A quad has four vertices, so the sixth starts at 5 × 4 = 20 with its top left corner, and the
  // opposite corner follows two further on.
  const auto& last = batch.vertices()[20];
  EXPECT_EQ(last.position, glm::vec2(0, 0));
  EXPECT_EQ(batch.vertices()[22].position, glm::vec2(10, 10));
}

TEST(OverlayScreenCanvas, ProjectsWorldPointsWithTheCamera) {
  OverlayScreenCanvas canvas;
  canvas.setScreenSize({800, 600});
  const glm::mat4 projection =
      glm::perspective(glm::radians(60.0f), 800.0f / 600.0f, 0.3f, 1000.0f);
  // A camera at (0, 2, -10) looking at the origin's height 2, along +z.
  const glm::mat4 view = glm::lookAt(glm::vec3(0, 2, -10), glm::vec3(0, 2, 0), glm::vec3(0, 1, 0));
  canvas.setViewProjection(projection * view);

  // The camera stands at z = -10, so a point at z = 10 on its axis is 20 in front of it and lands
  // in the middle of the screen.
  const glm::vec3 ahead = canvas.worldToScreen({0, 2, 10});
  EXPECT_NEAR(ahead.x, 400.0f, 1e-2f);
  EXPECT_NEAR(ahead.y, 300.0f, 1e-2f);
  EXPECT_NEAR(ahead.z, 20.0f, 1e-3f) << "depth is the distance in front of the camera";

  const glm::vec3 above = canvas.worldToScreen({0, 3, 0});
  EXPECT_LT(above.y, 300.0f) << "screen y runs down";
  // Looking along +z with y up, world -x is on the camera's right.
  EXPECT_GT(canvas.worldToScreen({-1, 2, 0}).x, 400.0f);
  // At a distance of 10 the 60 degree view reaches tan 30° × 10 ≈ 5.77 above its axis, which has
  // to meet screen y 0.
  const float halfHeight = std::tan(glm::radians(30.0f)) * 10.0f;
  EXPECT_NEAR(canvas.worldToScreen({0, 2 + halfHeight, 0}).y, 0.0f, 0.05f)
      << "the top edge of the view";
  // The sign of z tells a caller that the point must not be drawn, whatever x and y say.
  EXPECT_LT(canvas.worldToScreen({0, 2, -20}).z, 0.0f) << "behind the camera";
}

TEST(OverlayScreenCanvas, KeepsOnlyThePaintPassOfEachFrame) {
  // Draws in every pass it is given, without looking at its kind, so that keeping one pass too
  // many would show up as extra quads.
  struct Bar : Component {
    Texture* texture = nullptr;
    int passes = 0;
    void onOverlay(OverlayPass& pass) override {
      ++passes;
      pass.canvas().drawTexture({10, 20, 64, 10}, texture, glm::vec4(1.0f));
      pass.canvas().drawText({0, 0}, "7", 16.0f, glm::vec4(1.0f));
    }
  };
  World world;
  Input& input = Input::install(world);
  ScriptedDevice device;
  device.frames = {[](Input& in) {
                     in.setKey(Key::Space, true);
                     in.beginTouch(0, {5, 5});
                     in.moveTouch(0, {6, 5});
                   },
                   [](Input&) {}};
  input.setDevice(&device);
  OverlayScreenCanvas canvas(&dejaVu());
  world.setOverlayCanvas(&canvas);
  Texture texture("bar", 1, 1, {255, 0, 0, 255});
  Bar& bar = world.createObject("player").addComponent<Bar>();
  bar.texture = &texture;

  // Two passes belong to each frame, and the first frame adds one for each of its three input
  // events: the key, the touch and its move.
  const int wantPasses[] = {2 + 3, 2};
  for (int frame = 0; frame < 2; ++frame) {
    bar.passes = 0;
    world.frame(kFrame);
    EXPECT_EQ(bar.passes, wantPasses[frame]) << "frame " << frame;
    // Five passes with two draws each ask for ten quads in the first frame; the two of the paint
    // pass are kept.
    ASSERT_EQ(canvas.batch().quadCount(), 2u) << "frame " << frame;
    EXPECT_EQ(canvas.batch().commands()[0].source, OverlaySource::image(&texture));
    EXPECT_EQ(canvas.batch().commands()[1].source.kind, OverlaySource::Kind::Glyphs);
    // Called after the checks, which still read this frame's batch.
    canvas.endFrame();
  }
  // The canvas was declared after the world and is destroyed before it, so the world must let go
  // of the pointer first.
  world.setOverlayCanvas(nullptr);
}

/// A canvas of widgets on a 2560×1440 screen: twice the 1280×720 reference.
struct PaintedScreen : ::testing::Test {
  OverlayScreenCanvas screen;
  World world;
  GameObject* canvasObject = nullptr;
  // 100 × 50 pixels with four bytes each, all opaque white.
  Texture sheet{"sheet", 100, 50, std::vector<unsigned char>(100 * 50 * 4, 255)};
  // The cut from (20, 10) with size 40 × 20 covers 0.2 to 0.6 of the sheet both ways: 20 / 100 to
  // 60 / 100 across and 10 / 50 to 30 / 50 down.
  Sprite flag{"flag", &sheet, PixelRect{20, 10, 40, 20}};

  PaintedScreen() {
    screen.setScreenSize({2560, 1440});
    world.setOverlayCanvas(&screen);
    canvasObject = &world.createObject("canvas");
    canvasObject->addComponent<Canvas>();
  }
  ~PaintedScreen() override { world.setOverlayCanvas(nullptr); }

  GameObject& widget(const std::string& name, glm::vec2 position, glm::vec2 size,
                     GameObject* parent = nullptr) {
    // Without a parent the widget goes on the fixture's canvas. Its position is in reference
    // pixels from the parent's lower left corner.
    GameObject& o = world.createObject(name, parent != nullptr ? parent : canvasObject);
    place(o, {0, 0}, {0, 0}, position, size);
    return o;
  }
  // Collects the widgets into a fresh batch without running a frame, so a test can change a widget
  // and paint again.
  OverlayBatch paint() {
    OverlayBatch batch;
    paintWidgets(world, batch, &dejaVu());
    return batch;
  }
};

TEST_F(PaintedScreen, FilledSpriteIsCutFromTheLeftWithItsTexels) {
  GameObject& bar = widget("bar", {100, 50}, {200, 20});
  auto& image = bar.addComponent<Image>();
  image.sprite = &flag;
  image.type = ImageType::Filled;
  image.setFillAmount(0.25f);
  image.colour = {1, 0.5f, 0, 1};

  const OverlayBatch batch = paint();
  ASSERT_EQ(batch.quadCount(), 1u);
  EXPECT_EQ(batch.commands()[0].source, OverlaySource::image(&sheet));
  const auto& v = batch.vertices();
  // 200 × 0.25 reference pixels at scale 2, from (200, 1440 − 2 × 70).
  EXPECT_EQ(v[0].position, glm::vec2(200, 1300));
  // The right edge is 200 + 200 × 0.25 × 2 = 300 and the lower edge 1300 + 20 × 2 = 1340.
  EXPECT_EQ(v[2].position, glm::vec2(300, 1340));
  EXPECT_NEAR(v[0].uv.x, 0.2f, 1e-6f);
  EXPECT_NEAR(v[0].uv.y, 0.2f, 1e-6f);
  // The sprite spans 0.4 of the sheet, and a quarter of that ends at 0.3. Keeping the full span
  // would squeeze the whole sprite into the shorter bar.
  EXPECT_NEAR(v[2].uv.x, 0.2f + 0.4f * 0.25f, 1e-6f) << "the sprite is cut with the image";
  EXPECT_NEAR(v[2].uv.y, 0.6f, 1e-6f);
  EXPECT_EQ(v[0].colour, image.colour);
}

TEST_F(PaintedScreen, ToggleShowsItsCheckmarkOnlyWhileOnAndKeepsTheBackground) {
  GameObject& toggleObject = widget("sound", {10, 10}, {80, 80});
  auto& background = toggleObject.addComponent<Image>();
  background.colour = {0.2f, 0.2f, 0.2f, 1};
  GameObject& mark = widget("mark", {10, 10}, {60, 60}, &toggleObject);
  auto& checkmark = mark.addComponent<Image>();
  checkmark.sprite = &flag;
  auto& toggle = toggleObject.addComponent<Toggle>();
  toggle.background = &background;
  toggle.checkmark = &checkmark;
  // Starts the toggle off with its checkmark hidden to match, without telling any listener.
  toggle.setIsOnWithoutNotify(false);

  struct Want {
    bool on;
    std::size_t quads;
  };
  // Off, on and off again, so that a checkmark which appears but does not go away is caught as
  // well.
  for (const Want& w : {Want{false, 1}, Want{true, 2}, Want{false, 1}}) {
    toggle.setIsOn(w.on);
    const OverlayBatch batch = paint();
    ASSERT_EQ(batch.quadCount(), w.quads) << "on " << w.on;
    EXPECT_EQ(batch.vertices()[0].colour, background.colour) << "the background is drawn first";
  }
}

TEST_F(PaintedScreen, WidgetsAreDrawnBackToFrontAcrossCanvases) {
  GameObject& top = world.createObject("top canvas");
  top.addComponent<Canvas>().sortOrder = 5;
  // Made before the red widget, so creation order alone would draw it first; the canvas's sort
  // order has to put it last.
  GameObject& popup = widget("popup", {0, 0}, {50, 50}, &top);
  popup.addComponent<Image>().colour = {0, 0, 1, 1};
  GameObject& below = widget("below", {0, 0}, {50, 50});
  below.addComponent<Image>().colour = {1, 0, 0, 1};
  GameObject& hidden = widget("hidden", {0, 0}, {50, 50});
  // A disabled image adds no quad, which is why two are expected from three widgets.
  hidden.addComponent<Image>().setEnabled(false);

  const OverlayBatch batch = paint();
  ASSERT_EQ(batch.quadCount(), 2u);
  EXPECT_EQ(batch.vertices()[0].colour, glm::vec4(1, 0, 0, 1));
  // Vertex 4 is the first of the second quad.
  EXPECT_EQ(batch.vertices()[4].colour, glm::vec4(0, 0, 1, 1))
      << "the higher sort order is drawn last";
}

TEST_F(PaintedScreen, LabelsScaleWithTheCanvasAndAlignInTheirRectangle) {
  GameObject& label = widget("clock", {100, 100}, {300, 60});
  auto& text = label.addComponent<Text>();
  text.text = "45:05";
  text.fontSize = 24.0f;
  Font& font = dejaVu();
  const float size = 48.0f;  // 24 reference pixels at scale 2
  // The label's top is at 100 + 60 = 160 reference pixels from the bottom, which makes 1440 - 320
  // = 1120 on screen; the size doubles to 600 × 120.
  const glm::vec4 rect{200, 1440 - 2 * 160, 600, 120};
  const float width = font.measure(text.text, size).x;

  struct AlignCase {
    TextAlign align;
    float penX;
  };
  // Left over width goes after the text, half on each side, or before it.
  const AlignCase cases[] = {{TextAlign::Left, rect.x},
                             {TextAlign::Center, rect.x + (rect.z - width) / 2},
                             {TextAlign::Right, rect.x + rect.z - width}};
  for (const auto& c : cases) {
    text.alignment = c.align;
    const OverlayBatch batch = paint();
    // Text is centred vertically in its rectangle, whatever the horizontal alignment.
    const float top = rect.y + (rect.w - font.measure(text.text, size).y) / 2;
    const auto want = font.layout(text.text, size, {c.penX, top});
    ASSERT_EQ(batch.quadCount(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      // Looks at the top left corner of each glyph, which is every fourth vertex.
      EXPECT_EQ(batch.vertices()[i * 4].position, glm::vec2(want[i].rect.x, want[i].rect.y))
          << static_cast<int>(c.align) << " glyph " << i;
    }
  }
  text.text.clear();
  EXPECT_TRUE(paint().empty());
}

/// Touches from a device reach the widgets in the same frame, through the input system.
TEST(OverlayPointers, TouchesReachWidgetsAndSlidingOffTheShotControlOnlyLetsGo) {
  World world;
  Input& input = Input::install(world);
  UiSystem& ui = UiSystem::install(world);
  ScriptedDevice device;
  input.setDevice(&device);
  OverlayScreenCanvas screen;
  world.setOverlayCanvas(&screen);
  GameObject& canvas = world.createObject("canvas");
  canvas.addComponent<Canvas>();
  GameObject& shot = world.createObject("shoot", &canvas);
  // Anchored to the lower right corner of the 1280 × 720 screen: 1280 - 20 = 1260 is its right
  // edge and 720 - 20 = 700 its lower one.
  place(shot, {1, 0}, {1, 0}, {-20, 20}, {150, 150});  // x 1110..1260, y 550..700 on screen
  shot.addComponent<Image>();
  auto& events = shot.addComponent<PointerEvents>();

  // What the shot control does with the ball's flags.
  bool held = false;
  bool ended = false;
  std::vector<std::string> log;
  events.onPointerDown.add([&] {
    held = true;
    log.push_back("down");
  });
  // The release over the control is what asks for a shot; sliding off clears held and leaves ended
  // alone.
  events.onPointerUp.add([&] {
    held = false;
    ended = true;
    log.push_back("up");
  });
  events.onPointerExit.add([&] {
    held = false;
    log.push_back("exit");
  });

  struct Want {
    bool held;
    bool ended;
    const char* log;
  };
  device.frames = {
      [](Input& in) { in.beginTouch(3, {1200, 600}); },
      [](Input& in) { in.moveTouch(3, {1190, 620}); },
      [](Input& in) { in.moveTouch(3, {900, 620}); },
      [](Input&) {},
      [](Input& in) { in.endTouch(3, {900, 620}); },
  };
  // Moving to (1190, 620) stays inside the control and adds no event, while x = 900 is left of its
  // edge at 1110. Each step shows its result in the frame that delivers it.
  const Want frames[] = {
      {true, false, "down"},
      {true, false, "down"},
      {false, false, "down exit"},
      {false, false, "down exit"},
      // The press ended when it slid off: lifting the finger elsewhere requests no shot.
      {false, false, "down exit"},
  };
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    world.frame(kFrame);
    std::string joined;
    for (const auto& e : log) joined += (joined.empty() ? "" : " ") + e;
    EXPECT_EQ(held, frames[f].held) << "frame " << f;
    EXPECT_EQ(ended, frames[f].ended) << "frame " << f;
    EXPECT_EQ(joined, frames[f].log) << "frame " << f;
  }
  // After the finger is lifted the UI must keep nothing under its id, which a later touch may use
  // again.
  EXPECT_FALSE(ui.pointerPressed(3));
  EXPECT_TRUE(ui.hoveredBy(3).empty());
  world.setOverlayCanvas(nullptr);
}

void expectPixel(const OffscreenGl& gl, int x, int y, glm::ivec4 want, const char* what) {
  const glm::ivec4 got = gl.pixel(x, y);
  for (int i = 0; i < 4; ++i) {
    // Three steps out of 255 leave room for rounding: a half may come out as 127 or 128.
    EXPECT_NEAR(got[i], want[i], 3) << what << " at " << x << "," << y << " channel " << i;
  }
}

// The parameter picks the GL dialect, true for ES.
class OverlayRendererOn : public ::testing::TestWithParam<bool> {};

TEST_P(OverlayRendererOn, DrawsColoursImagesAndGlyphsWhereTheBatchSays) {
  // Declared before the renderer, so the context exists when the renderer is made and is still
  // there when it is destroyed.
  OffscreenGl gl(GetParam());
  if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context: " << gl.why();
  OverlayRenderer renderer;
  EXPECT_EQ(renderer.es(), GetParam());

  // A 2×1 image: red on the left, green on the right.
  Texture image("two", 2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
  auto font = Font::fromFile(Font::kDefaultFile);
  OverlayBatch batch;
  batch.addQuad({0, 0, 32, 16}, {0, 0, 1, 1}, {1, 1, 1, 1}, OverlaySource::image(&image));
  batch.addQuad({32, 0, 32, 16}, {0, 0, 1, 1}, {0, 0, 1, 0.5f}, OverlaySource::colour());
  const auto glyphs = font->layout("I", 40.0f, {4, 20});
  ASSERT_EQ(glyphs.size(), 1u);
  // Glyph quads pass atlas texels where image quads pass coordinates from 0 to 1, so the batch
  // source decides how they are read.
  for (const auto& q : glyphs)
    batch.addQuad(q.rect, q.texels, {1, 1, 0, 1}, OverlaySource::glyphs(*font));

  gl.clear({0, 0, 0, 1});
  renderer.draw(batch, {OffscreenGl::kSize, OffscreenGl::kSize});
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Both samples lie near the ends of the image, away from the seam at x = 16 where filtering
  // could mix red and green.
  expectPixel(gl, 2, 8, {255, 0, 0, 255}, "left of the image");
  expectPixel(gl, 29, 8, {0, 255, 0, 255}, "right of the image");
  expectPixel(gl, 48, 8, {0, 0, 128, 255}, "half-transparent blue over black");
  // The upright of an I at 40 px is solid through its middle.
  const glm::vec4 stem = glyphs[0].rect;
  expectPixel(gl, static_cast<int>(stem.x + stem.z / 2), static_cast<int>(stem.y + stem.w / 2),
              {255, 255, 0, 255}, "the glyph's stem");
  expectPixel(gl, 60, 60, {0, 0, 0, 255}, "outside every quad");
}

INSTANTIATE_TEST_SUITE_P(Dialects, OverlayRendererOn, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Es30" : "Core33"; });

TEST(OverlayLayer, DrawsTheLastTicksBarsOnceUnderEveryWidgetUntilTheNextTick) {
  OffscreenGl gl(false);
  if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context: " << gl.why();
  struct Bar : Component {
    void onOverlay(OverlayPass& pass) override {
      // Drawn in every pass; half-transparent, so a second copy would show. One bar lies under
      // the panel, one beside it.
      pass.canvas().drawTexture({0, 0, 16, 16}, nullptr, {1, 0, 0, 0.5f});
      pass.canvas().drawTexture({40, 40, 16, 16}, nullptr, {1, 0, 0, 0.5f});
    }
  };
  // Outlives the layer, which is destroyed at the end of the inner block, so the world can be
  // asked for its canvas afterwards.
  World world;
  {
    // No font is needed, as nothing here draws text.
    OverlayLayer layer(world, nullptr);
    EXPECT_EQ(&world.overlayCanvas(), &layer.canvas());
    layer.setScreenSize({OffscreenGl::kSize, OffscreenGl::kSize});
    GameObject& canvas = world.createObject("canvas");
    // The reference equals the screen, so the canvas scale is 1 and widget sizes are screen
    // pixels.
    canvas.addComponent<Canvas>().referenceResolution = {OffscreenGl::kSize, OffscreenGl::kSize};
    GameObject& panel = world.createObject("panel", &canvas);
    place(panel, {0, 1}, {0, 1}, {0, 0}, {32, 32});  // the top-left quarter
    panel.addComponent<Image>().colour = {0, 0, 1, 1};
    world.createObject("player").addComponent<Bar>();

    // Ticks with a picture each, then a picture between ticks (a display faster than the
    // ticks): the last tick's bars stand, once, until the next tick's layout pass.
    const bool ticksBefore[] = {true, true, false, false};
    for (const bool ticks : ticksBefore) {
      SCOPED_TRACE(ticks ? "after a tick" : "between ticks");
      // Only a tick runs the overlay passes here. Without one, render has to draw the bars it
      // already has.
      if (ticks) world.tick(kFrame);
      gl.clear({0, 0, 0, 1});
      layer.render();
      // The bar covers this pixel too, so pure blue shows that the opaque panel was drawn after
      // it.
      expectPixel(gl, 8, 8, {0, 0, 255, 255}, "the panel over the bar");
      expectPixel(gl, 24, 24, {0, 0, 255, 255}, "the panel alone");
      // Half red over black gives 128; a second copy of the bar on top would raise it to about
      // 191.
      expectPixel(gl, 48, 48, {128, 0, 0, 255}, "one bar over nothing");
      expectPixel(gl, 60, 30, {0, 0, 0, 255}, "nothing");
      // The two bars of the last tick, and no more: rendering neither adds the panel to this batch
      // nor empties it, or the pictures between ticks would go wrong.
      EXPECT_EQ(layer.canvas().batch().quadCount(), 2u);
    }
  }
  // The world falls back to a canvas that stands for none, so it is not left pointing at the
  // destroyed one.
  EXPECT_NE(dynamic_cast<NullOverlayCanvas*>(&world.overlayCanvas()), nullptr)
      << "a layer that goes away takes its canvas with it";
}

}  // namespace
