#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

class DrawList;
class GlProgram;
class GpuMeshCache;

/// Poses the frame's skinned meshes once, on the GPU, for every pass that draws them.
///
/// The joint matrices of every skin slot go up in one texture, a row per slot; then each run of
/// one mesh's slots is one instanced draw of the mesh's vertices as points, captured and not
/// rasterised, that writes every copy's world-space vertices (PosedVertex) into the posed
/// buffer at the slot's place. The opaque, shadow and translucent passes then read them as if
/// the meshes were rigid, so a player and his flattened shadow are skinned once, not twice.
/// Needs a current context for its whole life; the GL objects go with it.
class GpuSkinning {
 public:
  /// Throws RenderError when the skinning program does not build on the current context.
  GpuSkinning();
  ~GpuSkinning();
  GpuSkinning(const GpuSkinning&) = delete;
  GpuSkinning& operator=(const GpuSkinning&) = delete;

  /// Poses every slot of `list`. Leaves no program bound and texture unit 0 active.
  void pose(const DrawList& list, GpuMeshCache& meshes, unsigned instanceBuffer);
  /// the buffer of posed vertices, filled by the last pose()
  unsigned posed() const { return posed_; }
  /// captured draws the last pose() made: one per run of one mesh's slots
  size_t calls() const { return calls_; }

 private:
  std::unique_ptr<GlProgram> program_;
  int uJointTexture_ = -1;
  int uFirstSlot_ = -1;
  int uJointCount_ = -1;
  unsigned jointTexture_ = 0;
  int jointRows_ = 0;
  unsigned posed_ = 0;
  std::vector<glm::vec4> staging_;
  size_t calls_ = 0;
  bool jointLimitReported_ = false;
};

}  // namespace engine
