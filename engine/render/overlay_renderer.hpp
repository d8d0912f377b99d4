#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>

namespace engine {

class Font;
class GlProgram;
class OverlayBatch;
class Texture;

/// Draws overlay batches with the current GL context (desktop 3.3 core or ES 3.0): one program,
/// one streamed vertex buffer, alpha blending, no depth test, one draw call per batch command.
///
/// Images are uploaded on first use (a texture the renderer of the 3D scene already uploaded is
/// used through its `gpuHandle`); a font's atlas is uploaded again whenever its revision moves.
/// Made and destroyed with the context current; it frees only the GL objects it made.
class OverlayRenderer {
 public:
  /// Throws RenderError when the program ("overlay" of the shader library) does not build.
  OverlayRenderer();
  ~OverlayRenderer();
  OverlayRenderer(const OverlayRenderer&) = delete;
  OverlayRenderer& operator=(const OverlayRenderer&) = delete;

  /// Draws `batch` over whatever the framebuffer holds, on a viewport of `screen` pixels (the
  /// batch's coordinates are pixels of the same screen, y down). GL state it changes is put back.
  void draw(const OverlayBatch& batch, glm::ivec2 screen);
  /// Drops the uploaded images (their textures are going away).
  void forgetImages();
  /// Whether the context speaks OpenGL ES (the program was built for GLSL ES 3.00).
  bool es() const { return es_; }

 private:
  struct AtlasUpload {
    unsigned texture = 0;
    int size = 0;
    std::uint64_t revision = 0;
  };

  unsigned imageTexture(const Texture& texture);
  unsigned atlasTexture(Font& font);

  bool es_ = false;
  std::unique_ptr<GlProgram> program_;
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  unsigned ibo_ = 0;
  int screenLocation_ = -1;
  int modeLocation_ = -1;
  int texelScaleLocation_ = -1;
  int samplerLocation_ = -1;
  std::map<const Texture*, unsigned> images_;
  std::map<const Font*, AtlasUpload> atlases_;
};

}  // namespace engine
