#include "engine/render/overlay_renderer.hpp"

#include <epoxy/gl.h>

#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/render/font.hpp"
#include "engine/render/overlay_batch.hpp"
#include "engine/resources/texture.hpp"

namespace engine {

namespace {

// The bodies compile as GLSL 3.30 core and as GLSL ES 3.00 once the version line is put in front.
constexpr const char* kVertexBody = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_colour;
void main() {
  v_uv = a_uv;
  v_colour = a_colour;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentBody = R"(
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform int u_mode;
uniform float u_texelScale;
layout(location = 0) out vec4 o_colour;
void main() {
  if (u_mode == 0) {
    o_colour = v_colour;
  } else if (u_mode == 1) {
    o_colour = texture(u_texture, v_uv) * v_colour;
  } else {
    o_colour = vec4(v_colour.rgb, v_colour.a * texture(u_texture, v_uv * u_texelScale).r);
  }
}
)";

enum Mode { kColour = 0, kImage = 1, kGlyphs = 2 };

std::string header(bool es) {
  return es ? "#version 300 es\nprecision highp float;\nprecision mediump int;\n"
            : "#version 330 core\n";
}

unsigned compile(GLenum stage, const std::string& text) {
  const GLuint shader = glCreateShader(stage);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_FALSE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("overlay ") +
                             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             " shader does not compile: " + log);
  }
  return shader;
}

/// Enables or disables a capability and gives back how it was.
class CapabilityScope {
 public:
  CapabilityScope(GLenum cap, bool on) : cap_(cap), was_(glIsEnabled(cap) == GL_TRUE) { set(on); }
  ~CapabilityScope() { set(was_); }
  CapabilityScope(const CapabilityScope&) = delete;
  CapabilityScope& operator=(const CapabilityScope&) = delete;

 private:
  void set(bool on) const { on ? glEnable(cap_) : glDisable(cap_); }
  GLenum cap_;
  bool was_;
};

}  // namespace

OverlayRenderer::OverlayRenderer() : es_(!epoxy_is_desktop_gl()) {
  const GLuint vertex = compile(GL_VERTEX_SHADER, header(es_) + kVertexBody);
  GLuint fragment = 0;
  try {
    fragment = compile(GL_FRAGMENT_SHADER, header(es_) + kFragmentBody);
  } catch (...) {
    glDeleteShader(vertex);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == GL_FALSE) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program_, length, nullptr, log.data());
    glDeleteProgram(program_);
    throw std::runtime_error("overlay program does not link: " + log);
  }
  screenLocation_ = glGetUniformLocation(program_, "u_screen");
  modeLocation_ = glGetUniformLocation(program_, "u_mode");
  texelScaleLocation_ = glGetUniformLocation(program_, "u_texelScale");
  samplerLocation_ = glGetUniformLocation(program_, "u_texture");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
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
  glDeleteProgram(program_);
}

void OverlayRenderer::forgetImages() {
  for (auto& [texture, name] : images_) glDeleteTextures(1, &name);
  images_.clear();
}

unsigned OverlayRenderer::imageTexture(const Texture& texture) {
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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  images_.emplace(&texture, name);
  return name;
}

unsigned OverlayRenderer::atlasTexture(Font& font) {
  AtlasUpload& upload = atlases_[&font];
  if (upload.texture == 0) glGenTextures(1, &upload.texture);
  glBindTexture(GL_TEXTURE_2D, upload.texture);
  if (upload.revision == font.atlasRevision()) return upload.texture;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int size = font.atlasSize();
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

  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glViewport(0, 0, screen.x, screen.y);
  glUseProgram(program_);
  glUniform2f(screenLocation_, static_cast<float>(screen.x), static_cast<float>(screen.y));
  glUniform1i(samplerLocation_, 0);
  glActiveTexture(GL_TEXTURE0);

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Orphaning the old store lets the driver keep drawing from it while this frame's is filled.
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(OverlayVertex)),
               batch.vertices().data(), GL_STREAM_DRAW);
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
        glUniform1f(texelScaleLocation_,
                    1.0f / static_cast<float>(command.source.font->atlasSize()));
        glUniform1i(modeLocation_, kGlyphs);
        break;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(command.firstIndex) *
                                                 sizeof(std::uint32_t)));
  }

  glBindVertexArray(static_cast<GLuint>(previousVao));
  glUseProgram(static_cast<GLuint>(previousProgram));
  glDepthMask(previousDepthMask);
}

}  // namespace engine
