#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/render/shader_library.hpp"

namespace engine {

/// A shader that does not compile or link, or a drawing resource that cannot be made; the
/// message names the program, the stage and the dialect and carries the driver's log.
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One linked GL program. Needs a current context for its whole life.
class GlProgram {
 public:
  /// Compiles both stages in `dialect` and links them; throws RenderError.
  GlProgram(const ShaderProgramSource& source, ShaderDialect dialect);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  unsigned id() const { return id_; }
  /// -1 when the program has no active uniform of that name (the driver may drop unused ones).
  int uniform(const char* name) const;

  /// The dialect the current context compiles.
  static ShaderDialect currentDialect();

 private:
  unsigned id_ = 0;
};

}  // namespace engine
