/*
 * Paints the replay's captions onto the overlay, reading everything from the world's InstantReplay
 * each time and keeping no state of its own. A highlight gets its own three lines; otherwise the
 * plain replay captions are drawn.
 */
#include "presentation/replay_banner.hpp"

#include <string>

#include "engine/core/world.hpp"
#include "presentation/instant_replay.hpp"

namespace {

/// Roughly centred: the overlay's font is about half as wide as it is high.
void drawCentred(engine::OverlayCanvas& canvas, float y, const std::string& text, float size,
                 glm::vec4 colour) {
  // The width is an estimate from the byte count: "Replay" at size 48 gives 6 * 48 * 0.5 = 144
  // pixels, so it starts 72 left of the centre.
  const float width = static_cast<float>(text.size()) * size * 0.5f;
  canvas.drawText(glm::vec2(canvas.screenSize().x * 0.5f - width * 0.5f, y), text, size, colour);
}

}  // namespace

void ReplayBanner::onOverlay(engine::OverlayPass& pass) {
  if (!pass.painting() || !world().presenting()) return;
  const InstantReplay* replay = InstantReplay::of(world());
  if (replay == nullptr || !replay->playing()) return;
  engine::OverlayCanvas& canvas = pass.canvas();
  const glm::vec4 white(1.0f);
  // Tested before the plain captions because playing() is also true during highlights; the return
  // at the end of this block keeps the two sets from being drawn over each other.
  if (const InstantReplay::Clip* clip = replay->currentHighlight()) {
    drawCentred(canvas, 110.0f,
                "Highlights " + std::to_string(replay->highlightNumber()) + "/" +
                    std::to_string(replay->clips().size()),
                kTitleSize, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));
    drawCentred(canvas, 110.0f + kTitleSize,
                std::to_string(clip->minute) + "' " + (clip->event == "goal" ? "Goal " : "Save ") +
                    std::to_string(clip->scoreLocal) + "-" + std::to_string(clip->scoreVisiting),
                kHintSize * 1.5f, white);
    drawCentred(canvas, canvas.screenSize().y - 2.0f * kHintSize,
                "Any key or tap: next - Escape: back to the menu", kHintSize, white);
    return;
  }
  drawCentred(canvas, 110.0f, "Replay", kTitleSize, glm::vec4(1.0f, 0.85f, 0.2f, 1.0f));
  if (replay->slowMotion()) drawCentred(canvas, 110.0f + kTitleSize, "0.25x", kHintSize, white);
  drawCentred(canvas, canvas.screenSize().y - 2.0f * kHintSize,
              "Any key or tap skips - S slows down", kHintSize, white);
}
