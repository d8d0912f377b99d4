#include "engine/render/shader_library.hpp"

#include <stdexcept>

namespace engine {

namespace {

// Lit, textured meshes, instanced (model matrix, normal matrix and colour per instance). Skinned
// meshes arrive already posed in world space (the skinning pass below) and are drawn with an
// identity model matrix. With uFlatten the same meshes become their sun shadow on the ground, in
// one flat colour.
constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 5) in mat4 aModel;
layout(location = 9) in mat3 aNormalMatrix;
layout(location = 12) in vec4 aColour;

uniform mat4 uViewProjection;
uniform int uFlatten;
uniform vec3 uSunDirection;
uniform float uGroundHeight;

out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;

void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  if (uFlatten != 0) {
    // Slide the point down the sunlight onto the ground; points under it stay where they are.
    float above = max(world.y - uGroundHeight, 0.0);
    world.xyz += uSunDirection * (above / -uSunDirection.y);
    world.y = uGroundHeight;
  }
  vNormal = aNormalMatrix * aNormal;
  vUv = aUv;
  vColour = aColour;
  gl_Position = uViewProjection * world;
}
)";

// Skinning, once a frame for every pass that draws a skinned mesh: each vertex posed by up to
// four joints of its instance's slot (a row of the joint texture, four texels to a matrix, the
// matrices already holding the renderer's place in the world), its world position and normal
// written out. Nothing is drawn.
constexpr std::string_view kSkinVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;

uniform highp sampler2D uJointTexture;
uniform int uFirstSlot;
uniform int uJointCount;

out vec3 vWorldPosition;
out vec3 vWorldNormal;

mat4 joint(uint i) {
  int x = min(int(i), uJointCount - 1) * 4;
  int y = uFirstSlot + gl_InstanceID;
  return mat4(texelFetch(uJointTexture, ivec2(x, y), 0), texelFetch(uJointTexture, ivec2(x + 1, y), 0),
              texelFetch(uJointTexture, ivec2(x + 2, y), 0), texelFetch(uJointTexture, ivec2(x + 3, y), 0));
}

void main() {
  float total = aWeights.x + aWeights.y + aWeights.z + aWeights.w;
  vec4 w = total > 0.00001 ? aWeights / total : vec4(1.0, 0.0, 0.0, 0.0);
  mat4 skin = w.x * joint(aJoints.x) + w.y * joint(aJoints.y) + w.z * joint(aJoints.z) + w.w * joint(aJoints.w);
  vWorldPosition = (skin * vec4(aPosition, 1.0)).xyz;
  vWorldNormal = mat3(skin) * aNormal;
  gl_Position = vec4(vWorldPosition, 1.0);
}
)";

// The skinning pass draws nothing, but both dialects link a program only with both stages.
constexpr std::string_view kSkinFragment = R"(
layout(location = 0) out vec4 fragColour;
void main() {
  fragColour = vec4(0.0);
}
)";

constexpr std::string_view kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;

uniform sampler2D uTexture;
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform vec3 uAmbient;
uniform int uFlatten;
uniform vec4 uShadowColour;

layout(location = 0) out vec4 fragColour;

void main() {
  if (uFlatten != 0) {
    fragColour = uShadowColour;
    return;
  }
  vec4 base = texture(uTexture, vUv) * vColour;
  float len = length(vNormal);
  // A zero normal marks an unlit surface (the sky).
  if (len < 0.00001) {
    fragColour = base;
    return;
  }
  vec3 n = vNormal / len;
  // Thin double-sided things (nets, flags, decals) are lit from the side one looks at.
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, uToSun), 0.0);
  fragColour = vec4(base.rgb * (uAmbient + uSunColour * diffuse), base.a);
}
)";

// The overlay: screen-space quads in pixels (y down) filled with a colour (mode 0), an image
// (mode 1) or glyphs from a one-channel font atlas (mode 2).
constexpr const char* kOverlayVertex = R"(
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

constexpr const char* kOverlayFragment = R"(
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

const std::vector<ShaderProgramSource> kPrograms = {
    {"mesh", kMeshVertex, kMeshFragment},
    {"skin", kSkinVertex, kSkinFragment, {"vWorldPosition", "vWorldNormal"}},
    {"overlay", kOverlayVertex, kOverlayFragment},
};

}  // namespace

const std::vector<ShaderProgramSource>& shaderPrograms() { return kPrograms; }

const ShaderProgramSource& shaderProgram(std::string_view name) {
  for (const auto& p : kPrograms) {
    if (p.name == name) return p;
  }
  throw std::out_of_range("no shader program named '" + std::string(name) + "'");
}

std::string shaderText(std::string_view body, ShaderDialect dialect) {
  std::string text;
  if (dialect == ShaderDialect::Desktop330) {
    text = "#version 330 core\n";
  } else {
    text = "#version 300 es\n";
    text += "precision highp float;\nprecision highp int;\n";
  }
  text += "#define MAX_JOINTS " + std::to_string(kMaxJoints) + "\n";
  text += "#line 1\n";
  text += body;
  return text;
}

const char* dialectName(ShaderDialect dialect) {
  return dialect == ShaderDialect::Desktop330 ? "GLSL 330 core" : "GLSL ES 300";
}

}  // namespace engine
