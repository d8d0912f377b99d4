#pragma once

#include <cstddef>
#include <unordered_map>

namespace engine {

class Texture;

/// GL textures of the images the renderer has drawn with, one upload per image (mipmapped,
/// repeating). `Texture::gpuHandle` holds the GL texture name while the cache lives, so the
/// overlay can draw an image the renderer already sent. A null texture reads as plain white, so
/// a material without one shows its colour. Needs a current context for its whole life.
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
  std::unordered_map<const Texture*, unsigned> names_;
  unsigned white_ = 0;
  size_t uploads_ = 0;
};

}  // namespace engine
