/*
 * Draws a batch of 2D quads over the current framebuffer. draw() saves the capabilities, program,
 * vertex array and depth mask it changes, refills the vertex and index buffers, makes one draw
 * call per command, and puts that saved state back. Each command's source picks the shader mode
 * and the texture: an image uses the GL name it already has or an upload kept here, and a font
 * uses an atlas copy that follows its revision. The vertex array set up in the constructor
 * remembers the layout, so a frame only replaces buffer contents.
 */
#include "engine/render/overlay_renderer.hpp"

#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/font.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/overlay_batch.hpp"
#include "engine/resources/texture.hpp"

namespace engine {

namespace {

// These numbers go to `u_mode` and must agree with the overlay shader.
enum Mode { kColour = 0, kImage = 1, kGlyphs = 2 };

/// Enables or disables a capability and gives back how it was.
class CapabilityScope {
 public:
  // Members are initialised before the body runs, so the old state is read before set() changes
  // it.
  CapabilityScope(GLenum cap, bool on) : cap_(cap), was_(glIsEnabled(cap) == GL_TRUE) { set(on); }
  ~CapabilityScope() { set(was_); }
  // A copy would restore the capability a second time, at the wrong moment.
  CapabilityScope(const CapabilityScope&) = delete;
  CapabilityScope& operator=(const CapabilityScope&) = delete;

 private:
  void set(bool on) const { on ? glEnable(cap_) : glDisable(cap_); }
  GLenum cap_;
  bool was_;
};

}  // namespace

OverlayRenderer::OverlayRenderer()
    : es_(GlProgram::currentDialect() == ShaderDialect::Es300),
      program_(std::make_unique<GlProgram>(shaderProgram("overlay"), GlProgram::currentDialect())) {
  screenLocation_ = glGetUniformLocation(program_->id(), "u_screen");
  modeLocation_ = glGetUniformLocation(program_->id(), "u_mode");
  texelScaleLocation_ = glGetUniformLocation(program_->id(), "u_texelScale");
  samplerLocation_ = glGetUniformLocation(program_->id(), "u_texture");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array records this binding itself, whereas the array buffer is recorded only
  // through the glVertexAttribPointer calls below. Both must therefore happen while `vao_` is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(OverlayVertex, colour)));
  glBindVertexArray(0);
}

OverlayRenderer::~OverlayRenderer() {
  forgetImages();
  for (auto& [font, upload] : atlases_) glDeleteTextures(1, &upload.texture);
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

// Deletes only the uploads made by imageTexture(). Names taken from `gpuHandle` never enter the
// map, so they stay with their owner.
void OverlayRenderer::forgetImages() {
  for (auto& [texture, name] : images_) glDeleteTextures(1, &name);
  images_.clear();
}

unsigned OverlayRenderer::imageTexture(const Texture& texture) {
  // Checked before the map, so a handle that appears later takes over from an upload made here.
  if (texture.gpuHandle != 0) return texture.gpuHandle;
  if (auto it = images_.find(&texture); it != images_.end()) return it->second;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture.pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamped so that linear filtering at a border does not blend in the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  images_.emplace(&texture, name);
  return name;
}

unsigned OverlayRenderer::atlasTexture(Font& font) {
  AtlasUpload& upload = atlases_[&font];
  if (upload.texture == 0) glGenTextures(1, &upload.texture);
  // Bound even when the atlas is up to date, because draw() ignores the returned name and relies
  // on this binding.
  glBindTexture(GL_TEXTURE_2D, upload.texture);
  if (upload.revision == font.atlasRevision()) return upload.texture;
  // Atlas rows hold one byte per texel. At GL's default alignment of 4, a 510-texel row would be
  // read as 512 bytes and the glyphs would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int size = font.atlasSize();
  // New storage is needed only when the atlas changes size; otherwise the whole atlas is
  // overwritten in place.
  if (upload.size != size) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.atlasPixels().data());
    // Glyphs are drawn one texel to one pixel; nearest keeps them sharp, linear would only blur.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    upload.size = size;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, size, GL_RED, GL_UNSIGNED_BYTE,
                    font.atlasPixels().data());
  }
  upload.revision = font.atlasRevision();
  return upload.texture;
}

void OverlayRenderer::draw(const OverlayBatch& batch, glm::ivec2 screen) {
  if (batch.empty() || screen.x <= 0 || screen.y <= 0) return;
  // The scopes put their capabilities back when the function returns, after the explicit restores
  // at its end.
  CapabilityScope depth(GL_DEPTH_TEST, false);
  CapabilityScope cull(GL_CULL_FACE, false);
  CapabilityScope scissor(GL_SCISSOR_TEST, false);
  CapabilityScope blend(GL_BLEND, true);
  GLint previousProgram = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
  GLint previousVao = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
  GLboolean previousDepthMask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &previousDepthMask);

  // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 leaves 0.75, where the
  // colour factors would leave 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glViewport(0, 0, screen.x, screen.y);
  glUseProgram(program_->id());
  glUniform2f(screenLocation_, static_cast<float>(screen.x), static_cast<float>(screen.y));
  glUniform1i(samplerLocation_, 0);
  // The texture helpers bind to whichever unit is active, so it must be the unit the sampler
  // reads.
  glActiveTexture(GL_TEXTURE0);

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Orphaning the old store lets the driver keep drawing from it while this frame's is filled.
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(OverlayVertex)),
               batch.vertices().data(), GL_STREAM_DRAW);
  // This fills the index buffer of the bound vertex array, so `vao_` has to be bound first.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(batch.indices().size() * sizeof(std::uint32_t)),
               batch.indices().data(), GL_STREAM_DRAW);

  for (const OverlayCommand& command : batch.commands()) {
    switch (command.source.kind) {
      case OverlaySource::Kind::Colour:
        glUniform1i(modeLocation_, kColour);
        break;
      case OverlaySource::Kind::Image:
        glBindTexture(GL_TEXTURE_2D, imageTexture(*command.source.texture));
        glUniform1i(modeLocation_, kImage);
        break;
      case OverlaySource::Kind::Glyphs:
        atlasTexture(*command.source.font);
        // Glyph UVs are in atlas texels and the shader needs the factor to 0..1: with a 512-texel
        // atlas, texel 256 lands at 0.5.
        glUniform1f(texelScaleLocation_,
                    1.0f / static_cast<float>(command.source.font->atlasSize()));
        glUniform1i(modeLocation_, kGlyphs);
        break;
    }
    // The offset is in bytes, not indices: a command starting at index 12 begins at byte 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(command.firstIndex) *
                                                 sizeof(std::uint32_t)));
  }

  glBindVertexArray(static_cast<GLuint>(previousVao));
  glUseProgram(static_cast<GLuint>(previousProgram));
  glDepthMask(previousDepthMask);
}

}  // namespace engine
