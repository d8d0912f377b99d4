/*
 * Poses skinned meshes by transform feedback. pose() packs the joint matrices of the list's skin
 * slots into a float texture, gives the output buffer a new store, then makes one instanced point
 * draw per run of neighbouring slots that share a mesh. The texture and buffer names are made in
 * the constructor and reused, and the texture's storage only grows. Each run is captured as one
 * block from its first slot's vertex offset, so the slots of a run must have their vertices laid
 * out back to back.
 */
#include "engine/render/gpu_skinning.hpp"

#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>

#include "engine/render/draw_list.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/gpu_mesh_cache.hpp"
#include "engine/render/shader_library.hpp"
#include "engine/resources/mesh.hpp"

namespace engine {

namespace {

// A row of the joint texture: four texels, the matrix's columns, per joint.
constexpr int kRowTexels = kMaxJoints * 4;
// The texture unit the joints sit on; the drawing passes use unit 0.
constexpr int kJointUnit = 1;

// Capture writes the floats tightly packed, so padding in the struct would shift every vertex
// after the first.
static_assert(sizeof(PosedVertex) == 6 * sizeof(float), "the captured outputs are two vec3s");

}  // namespace

GpuSkinning::GpuSkinning()
    : program_(std::make_unique<GlProgram>(shaderProgram("skin"), GlProgram::currentDialect())) {
  uJointTexture_ = program_->uniform("uJointTexture");
  uFirstSlot_ = program_->uniform("uFirstSlot");
  uJointCount_ = program_->uniform("uJointCount");
  glGenTextures(1, &jointTexture_);
  glBindTexture(GL_TEXTURE_2D, jointTexture_);
  // Fetched texel by texel; without mipmaps the texture must not ask for them to be complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenBuffers(1, &posed_);
}

GpuSkinning::~GpuSkinning() {
  if (posed_ != 0) glDeleteBuffers(1, &posed_);
  if (jointTexture_ != 0) glDeleteTextures(1, &jointTexture_);
}

void GpuSkinning::pose(const DrawList& list, GpuMeshCache& meshes, unsigned instanceBuffer) {
  // Reset before the early return, so calls() reads 0 after a frame without skins.
  calls_ = 0;
  const auto& slots = list.skins();
  if (slots.empty()) return;
  const auto& joints = list.joints();

  const auto rows = static_cast<int>(slots.size());
  // Zeroed each time, so a row with fewer joints than the limit carries no matrices from an
  // earlier frame.
  staging_.assign(static_cast<size_t>(rows) * kRowTexels, glm::vec4(0.0f));
  for (size_t s = 0; s < slots.size(); ++s) {
    const SkinSlot& slot = slots[s];
    if (slot.jointCount > static_cast<uint32_t>(kMaxJoints) && !jointLimitReported_) {
      jointLimitReported_ = true;
      spdlog::warn("renderer: mesh '{}' has {} joints; only the first {} are posed",
                   slot.mesh->name(), slot.jointCount, kMaxJoints);
    }
    // The clamp keeps the copy inside its own row; a longer one would spill into the next slot's
    // row.
    const size_t count = std::min<size_t>(slot.jointCount, kMaxJoints);
    std::memcpy(&staging_[s * kRowTexels], &joints[slot.firstJoint], count * sizeof(glm::mat4));
  }
  glActiveTexture(GL_TEXTURE0 + kJointUnit);
  glBindTexture(GL_TEXTURE_2D, jointTexture_);
  // Growth at least doubles, to make reallocation rare: from 8 rows, a need for 9 gives 16 and a
  // need for 40 gives 40.
  if (rows > jointRows_) {
    jointRows_ = std::max(rows, jointRows_ * 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRowTexels, jointRows_, 0, GL_RGBA, GL_FLOAT,
                 nullptr);
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kRowTexels, rows, GL_RGBA, GL_FLOAT, staging_.data());

  // A fresh store each frame lets the driver finish drawing last frame's copies meanwhile.
  glBindBuffer(GL_ARRAY_BUFFER, posed_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(size_t{list.skinnedVertices()} * sizeof(PosedVertex)),
               nullptr, GL_STREAM_COPY);

  glUseProgram(program_->id());
  glUniform1i(uJointTexture_, kJointUnit);
  glEnable(GL_RASTERIZER_DISCARD);
  // Slots with meshes A, A, B make two runs, [0, 2) and [2, 3), drawn with 2 copies and 1.
  for (size_t first = 0; first < slots.size();) {
    Mesh& mesh = *slots[first].mesh;
    size_t end = first + 1;
    while (end < slots.size() && slots[end].mesh == &mesh) ++end;
    const auto vertices = static_cast<GLsizei>(mesh.vertexCount());
    const auto copies = static_cast<GLsizei>(end - first);
    meshes.prepare(mesh, instanceBuffer);
    // Instance numbers restart at 0 in each draw, so the run's first row is passed separately.
    glUniform1i(uFirstSlot_, static_cast<GLint>(first));
    glUniform1i(uJointCount_,
                static_cast<GLint>(std::min<uint32_t>(slots[first].jointCount, kMaxJoints)));
    // Copies are captured in instance order. With 100 vertices, 3 copies and a first vertex of
    // 500, the range starts at byte 12000 and is 7200 bytes long.
    glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, posed_,
                      static_cast<GLintptr>(size_t{slots[first].firstVertex} * sizeof(PosedVertex)),
                      static_cast<GLsizeiptr>(size_t(vertices) * copies * sizeof(PosedVertex)));
    glBeginTransformFeedback(GL_POINTS);
    glDrawArraysInstanced(GL_POINTS, 0, vertices, copies);
    glEndTransformFeedback();
    ++calls_;
    first = end;
  }
  glDisable(GL_RASTERIZER_DISCARD);
  // Detached from the capture point before later passes read the buffer as vertex input.
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
}

}  // namespace engine
