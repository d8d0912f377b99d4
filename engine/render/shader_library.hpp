#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The two GLSL dialects every shader is written for: desktop OpenGL 3.3 core and OpenGL ES 3.0.
enum class ShaderDialect { Desktop330, Es300 };
enum class ShaderStage { Vertex, Fragment };

/// One program's two stages. Bodies carry no version line and no precision qualifiers, so the
/// same text compiles in both dialects once shaderText has put the dialect's header in front.
struct ShaderProgramSource {
  std::string_view name;
  std::string_view vertex;
  std::string_view fragment;
  /// vertex outputs written to a buffer, interleaved in this order (none for drawing programs)
  std::vector<std::string_view> captured{};
};

/// joints a skinned mesh can be posed by: one row of the skinning pass's joint texture
inline constexpr int kMaxJoints = 48;

/// Vertex attribute slots shared by the mesh program and the vertex arrays built for it.
namespace attribute {
inline constexpr unsigned kPosition = 0;
inline constexpr unsigned kNormal = 1;
inline constexpr unsigned kUv = 2;
inline constexpr unsigned kJoints = 3;
inline constexpr unsigned kWeights = 4;
/// four slots, one per column
inline constexpr unsigned kModel = 5;
/// three slots, one per column
inline constexpr unsigned kNormalMatrix = 9;
inline constexpr unsigned kColour = 12;
}  // namespace attribute

/// Every program the renderer builds, in a fixed order.
const std::vector<ShaderProgramSource>& shaderPrograms();
/// Throws std::out_of_range for an unknown name.
const ShaderProgramSource& shaderProgram(std::string_view name);
/// The full text to compile: the dialect's version line (for ES also the default precisions)
/// and the joint limit (MAX_JOINTS), then the body.
std::string shaderText(std::string_view body, ShaderDialect dialect);
const char* dialectName(ShaderDialect dialect);

}  // namespace engine
