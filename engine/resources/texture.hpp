#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 image held in memory, rows from the top. Loaded from PNG (and the other formats the
/// image decoder reads) by Resources, or built in code. The drawing back-end may upload it and
/// keep its own handle in `gpuHandle`; nothing else writes that field.
class Texture {
 public:
  /// `pixels` holds width × height × 4 bytes.
  Texture(std::string name, int width, int height, std::vector<unsigned char> pixels);

  const std::string& name() const { return name_; }
  /// pixels
  int width() const { return width_; }
  /// pixels
  int height() const { return height_; }
  /// Empty for a texture read without its pixels.
  const std::vector<unsigned char>& pixels() const { return pixels_; }

  /// Decodes an image file; throws ResourceError naming the file when it cannot be read. Without
  /// `decode` only the image's header is read, for its size: worlds that draw nothing (headless)
  /// need no pixels.
  static std::unique_ptr<Texture> fromFile(const std::filesystem::path& file, std::string name,
                                           bool decode = true);

  /// The drawing back-end's handle for the uploaded image; 0 while not uploaded.
  unsigned gpuHandle = 0;

 private:
  struct SizeOnly {};
  Texture(SizeOnly, std::string name, int width, int height);

  std::string name_;
  int width_;
  int height_;
  std::vector<unsigned char> pixels_;
};

}  // namespace engine
