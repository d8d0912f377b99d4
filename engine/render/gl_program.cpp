/*
 * Builds a linked GL program from shader source adapted to a dialect. The constructor compiles the
 * vertex and then the fragment stage, names the outputs to capture, links, and drops the shader
 * objects. A compile or link failure becomes a RenderError with the driver's log, after the GL
 * objects made so far are deleted, since a throwing constructor never reaches the destructor.
 */
#include "engine/render/gl_program.hpp"

#include <epoxy/gl.h>

#include <vector>

namespace engine {

namespace {

std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating null, which the loop below strips along with
  // trailing newlines.
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// Returns a shader object that the caller must delete; on failure it is deleted here, once its log
// has been read.
GLuint compile(const ShaderProgramSource& source, ShaderStage stage, ShaderDialect dialect) {
  const std::string text =
      shaderText(stage == ShaderStage::Vertex ? source.vertex : source.fragment, dialect);
  const GLuint shader =
      glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  const char* ptr = text.c_str();
  glShaderSource(shader, 1, &ptr, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = shaderLog(shader);
    glDeleteShader(shader);
    throw RenderError("shader '" + std::string(source.name) + "' (" +
                      (stage == ShaderStage::Vertex ? "vertex" : "fragment") + ", " +
                      dialectName(dialect) + ") does not compile: " + log);
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(const ShaderProgramSource& source, ShaderDialect dialect) {
  const GLuint vertex = compile(source, ShaderStage::Vertex, dialect);
  GLuint fragment = 0;
  try {
    fragment = compile(source, ShaderStage::Fragment, dialect);
  } catch (...) {
    // The vertex shader is still a bare handle here, so nothing else would release it.
    glDeleteShader(vertex);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vertex);
  glAttachShader(id_, fragment);
  if (!source.captured.empty()) {
    // GL wants null-terminated strings, so owned copies are made. All of them exist before any
    // c_str() is taken, as a growing vector could move the strings.
    std::vector<std::string> names(source.captured.begin(), source.captured.end());
    std::vector<const char*> pointers;
    for (const std::string& n : names) pointers.push_back(n.c_str());
    // Captured outputs take effect at link time, so they must be set before glLinkProgram.
    glTransformFeedbackVaryings(id_, static_cast<GLsizei>(pointers.size()), pointers.data(),
                                GL_INTERLEAVED_ATTRIBS);
  }
  glLinkProgram(id_);
  // A deleted shader lives on while it is attached, so detaching first lets it go at once.
  glDetachShader(id_, vertex);
  glDetachShader(id_, fragment);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = programLog(id_);
    glDeleteProgram(id_);
    id_ = 0;
    throw RenderError("shader '" + std::string(source.name) + "' (" + dialectName(dialect) +
                      ") does not link: " + log);
  }
}

GlProgram::~GlProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

int GlProgram::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

ShaderDialect GlProgram::currentDialect() {
  return epoxy_is_desktop_gl() ? ShaderDialect::Desktop330 : ShaderDialect::Es300;
}

}  // namespace engine
