/*
 * Uploads an image to GL on the first request and returns the same name afterwards, keyed by the
 * image's address. A null or zero-sized image gets a 1x1 white texture made in the constructor; it
 * never enters the map, so the destructor deletes it separately.
 */
#include "engine/render/gpu_texture_cache.hpp"

#include <epoxy/gl.h>

#include "engine/resources/texture.hpp"

namespace engine {

namespace {

GLuint makeTexture(int width, int height, const unsigned char* pixels, bool mipmaps) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // GL's default minifying filter expects mipmaps; without this a single-level texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return name;
}

}  // namespace

GpuTextureCache::GpuTextureCache() {
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = makeTexture(1, 1, white, false);
}

GpuTextureCache::~GpuTextureCache() {
  for (const auto& [texture, name] : names_) glDeleteTextures(1, &name);
  glDeleteTextures(1, &white_);
}

unsigned GpuTextureCache::prepare(Texture* texture) {
  if (texture == nullptr || texture->width() == 0 || texture->height() == 0) return white_;
  auto it = names_.find(texture);
  // A hit returns without looking at the pixels, so changes made after the first upload are not
  // sent.
  if (it != names_.end()) return it->second;
  const GLuint name =
      makeTexture(texture->width(), texture->height(), texture->pixels().data(), true);
  ++uploads_;
  names_.emplace(texture, name);
  texture->gpuHandle = name;
  return name;
}

}  // namespace engine
