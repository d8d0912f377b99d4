#pragma once

namespace engine {

class Font;
class OverlayBatch;
class World;

/// Puts the world's widgets into `batch`, back to front in the order the UI system hits them
/// the other way round: for each widget its image (sprite or plain colour, a filled image cut
/// from the left, the sprite cut with it), then its text.
///
/// Only components that are active and enabled are drawn, so a toggle's checkmark shows while
/// the toggle is on. Text is laid out in its rectangle at fontSize × the canvas's scale,
/// aligned as the label says and centred from top to bottom; it is not clipped. Without a font
/// no text is drawn.
void paintWidgets(World& world, OverlayBatch& batch, Font* font);

}  // namespace engine
