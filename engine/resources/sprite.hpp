#pragma once

#include <string>

namespace engine {

class Texture;

/// A rectangle of a texture, in pixels, measured from the image's top-left corner.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

/// A named picture for image widgets: a whole image file, or one entry of an atlas
/// (see docs/resources.md). The texture is owned by Resources and outlives the sprite's users.
class Sprite {
 public:
  Sprite(std::string name, Texture* texture, PixelRect rect)
      : name_(std::move(name)), texture_(texture), rect_(rect) {}

  const std::string& name() const { return name_; }
  Texture* texture() const { return texture_; }
  const PixelRect& rect() const { return rect_; }

 private:
  std::string name_;
  Texture* texture_;
  PixelRect rect_;
};

}  // namespace engine
