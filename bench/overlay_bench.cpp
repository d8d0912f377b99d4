/*
 * Times two pieces of the overlay's CPU work: laying out one line of text, and turning a world's
 * widgets into a batch of quads. The second builds its widgets once, then clears and refills the
 * same batch in every iteration. Both load the font before timing starts.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.hpp"
#include "engine/render/font.hpp"
#include "engine/render/overlay_batch.hpp"
#include "engine/render/overlay_screen_canvas.hpp"
#include "engine/render/ui_painter.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"

namespace {

// Laying out the score line (two numbers 44 spaces apart) with a warm glyph cache.
void BM_LayoutScoreLine(benchmark::State& state) {
  auto font = engine::Font::fromFile(engine::Font::kDefaultFile);
  const std::string line = "2" + std::string(44, ' ') + "1";
  // This untimed layout does the warming, which keeps first-use glyph work out of the loop.
  font->layout(line, 48.0f, {0, 0});
  for (auto _ : state) benchmark::DoNotOptimize(font->layout(line, 48.0f, {0, 0}));
}
BENCHMARK(BM_LayoutScoreLine);

// Painting a match screen's widgets: 40 images and 20 labels on a 1920×1080 screen.
void BM_PaintMatchWidgets(benchmark::State& state) {
  auto font = engine::Font::fromFile(engine::Font::kDefaultFile);
  engine::OverlayScreenCanvas screen(font.get());
  screen.setScreenSize({1920, 1080});
  engine::World world;
  world.setOverlayCanvas(&screen);
  engine::GameObject& canvas = world.createObject("canvas");
  canvas.addComponent<engine::Canvas>();
  for (int i = 0; i < 60; ++i) {
    engine::GameObject& o = world.createObject("w" + std::to_string(i), &canvas);
    auto& r = o.addComponent<engine::RectLayout>();
    r.anchoredPosition = {static_cast<float>(i * 7 % 500), static_cast<float>(i * 13 % 300)};
    // Indices 0, 3, up to 57 become the 20 labels, and the other 40 become images.
    if (i % 3 == 0) {
      o.addComponent<engine::Text>().text = "45:0" + std::to_string(i % 10);
    } else {
      o.addComponent<engine::Image>().colour = {1, 1, 1, 0.8f};
    }
  }
  engine::OverlayBatch batch;
  for (auto _ : state) {
    batch.clear();
    engine::paintWidgets(world, batch, font.get());
    benchmark::DoNotOptimize(batch.quadCount());
  }
  // The world was given the canvas by address, so it is detached before both locals are destroyed.
  world.setOverlayCanvas(nullptr);
}
BENCHMARK(BM_PaintMatchWidgets);

}  // namespace
