/*
 * Moves pictures between the framebuffer, PNG data and a top-down RGBA8 array. Every path keeps
 * four bytes per pixel with no row padding, which pixel() and both encoders rely on for their
 * offsets. Captures are made opaque, while pictures read from a file keep their alpha.
 */
#include "engine/render/screenshot.hpp"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace engine {

Screenshot Screenshot::capture(glm::ivec2 size) {
  Screenshot shot;
  // A negative size becomes an empty picture: no GL read is made, and writePng later refuses it.
  shot.width = std::max(size.x, 0);
  shot.height = std::max(size.y, 0);
  const size_t row = static_cast<size_t>(shot.width) * 4;
  std::vector<unsigned char> raw(row * static_cast<size_t>(shot.height));
  if (!raw.empty()) {
    // Rows must arrive unpadded to match `row`; an alignment of 8 would stretch a 3-pixel row from
    // 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, shot.width, shot.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  }
  // GL counts rows from the bottom; pictures count them from the top.
  shot.pixels.resize(raw.size());
  for (int y = 0; y < shot.height; ++y) {
    // In a picture 720 rows high, row 0 is copied from GL row 719.
    std::memcpy(shot.pixels.data() + static_cast<size_t>(y) * row,
                raw.data() + static_cast<size_t>(shot.height - 1 - y) * row, row);
  }
  // Framebuffer alpha is only what blending left behind, and would make parts of the saved picture
  // see-through.
  for (size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;
  return shot;
}

Screenshot Screenshot::readPng(const std::filesystem::path& file) {
  int w = 0;
  int h = 0;
  int channels = 0;
  // The final 4 makes stb_image expand any channel layout to RGBA, so the copy below can count
  // four bytes per pixel.
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    throw std::runtime_error(file.string() + ": cannot read the picture (" + stbi_failure_reason() +
                             ")");
  }
  Screenshot shot;
  shot.width = w;
  shot.height = h;
  shot.pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return shot;
}

glm::u8vec4 Screenshot::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const unsigned char* p =
      pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

std::vector<unsigned char> Screenshot::encodePngRgb() const {
  std::vector<unsigned char> png;
  if (width <= 0 || height <= 0) return png;
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    rgb.insert(rgb.end(), &pixels[i], &pixels[i] + 3);
  // The encoder may deliver its output in several pieces, so each is added at the end.
  const auto append = [](void* out, void* data, int size) {
    auto* bytes = static_cast<unsigned char*>(data);
    static_cast<std::vector<unsigned char>*>(out)->insert(
        static_cast<std::vector<unsigned char>*>(out)->end(), bytes, bytes + size);
  };
  // A failed encoding returns an empty vector too, never a partial PNG.
  if (stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3) == 0)
    png.clear();
  return png;
}

void Screenshot::writePng(const std::filesystem::path& file) const {
  if (width <= 0 || height <= 0)
    throw std::runtime_error(file.string() + ": nothing was drawn to write");
  if (file.has_parent_path()) {
    // The error code is not examined: if the folder could not be made, opening the file fails and
    // throws.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  // Written through our own stream, so that a failure anywhere up to the close is seen (the
  // encoder's own file writing does not report a full disk).
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    throw std::runtime_error(file.string() + ": cannot write the PNG (" + std::strerror(errno) +
                             ")");
  }
  const auto append = [](void* stream, void* data, int size) {
    static_cast<std::ofstream*>(stream)->write(static_cast<const char*>(data), size);
  };
  const bool encoded =
      stbi_write_png_to_func(append, &out, width, height, 4, pixels.data(), width * 4) != 0;
  // Closing flushes buffered bytes, so a late write failure shows in the stream state only after
  // this; the check must follow it.
  out.close();
  if (!encoded || out.fail()) {
    throw std::runtime_error(file.string() + ": cannot write the PNG (" +
                             (errno != 0 ? std::strerror(errno) : "write failed") + ")");
  }
}

}  // namespace engine
