#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Texture;

/// GL textures of the images the renderer has drawn with, one upload per image (mipmapped,
/// repeating), kept through `Texture::gpuHandle`. A null texture reads as plain white, so a
/// material without one shows its colour. Needs a current context for its whole life.
class GpuTextureCache {
 public:
  GpuTextureCache();
  ~GpuTextureCache();
  GpuTextureCache(const GpuTextureCache&) = delete;
  GpuTextureCache& operator=(const GpuTextureCache&) = delete;

  /// The GL name of `texture`, uploading it on first use.
  unsigned prepare(Texture* texture);

  /// images sent so far
  size_t uploads() const { return uploads_; }

 private:
  struct Entry {
    const Texture* source;
    unsigned name;
  };
  std::vector<Entry> entries_;
  unsigned white_ = 0;
  size_t uploads_ = 0;
};

}  // namespace engine
