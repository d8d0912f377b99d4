#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

/// A picture read back from what has been drawn: RGBA8, rows from the top. Taken by the
/// application after the overlay has drawn and before the buffers swap.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;

  /// Reads `size` pixels from the bottom-left of the framebuffer being drawn (the back buffer of
  /// a window); needs a current context.
  static Screenshot capture(glm::ivec2 size);
  /// Reads a PNG file; throws std::runtime_error naming the file when it cannot be read.
  static Screenshot readPng(const std::filesystem::path& file);

  /// The pixel at column x, row y from the top; transparent black outside the picture.
  glm::u8vec4 pixel(int x, int y) const;
  /// The picture as a PNG of 24-bit RGB (no alpha), in memory; empty when nothing was drawn.
  std::vector<unsigned char> encodePngRgb() const;
  /// Writes a PNG, making the folder if needed; throws std::runtime_error naming the file when
  /// it cannot be written.
  void writePng(const std::filesystem::path& file) const;
};

}  // namespace engine
