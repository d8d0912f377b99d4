#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "engine/render/camera_view.hpp"
#include "engine/render/skin_pose.hpp"

namespace engine {

class Mesh;
class MeshRenderer;
class Texture;
class World;

/// What the vertex shader reads per drawn instance, packed as the instance buffer holds it.
struct InstanceData {
  glm::mat4 model{1.0f};
  /// rotates and scales normals: the inverse transpose of the model matrix's upper 3×3
  glm::mat3 normal{1.0f};
  /// material colour times renderer tint, linear RGBA 0..1
  glm::vec4 colour{1.0f};
};

/// Opaque meshes, then the sun's shadows flattened onto the ground, then translucent meshes.
enum class DrawPass { Opaque, Shadow, Transparent };

/// One skinned renderer posed for this frame: its joint matrices, and where the frame's skinned
/// vertices (world space, written once by the skinning pass) keep its copy of the mesh.
struct SkinSlot {
  Mesh* mesh = nullptr;
  /// where its joint matrices start in joints()
  uint32_t firstJoint = 0;
  uint32_t jointCount = 0;
  /// where its posed vertices start among the frame's skinned vertices
  uint32_t firstVertex = 0;
};

/// One draw call: `instanceCount` instances of one mesh with one texture, or the posed copies of
/// one skinned mesh held by `skinCount` skin slots in a row.
struct DrawBatch {
  Mesh* mesh = nullptr;
  /// null draws the colour alone
  Texture* texture = nullptr;
  DrawPass pass = DrawPass::Opaque;
  /// the model matrix mirrors (negative determinant), so the triangles' winding turns round
  bool mirrored = false;
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
  /// skinned batches: their first slot in skins(); -1 for rigid meshes
  int32_t firstSkin = -1;
  /// skinned batches: slots drawn, each its own copy of the index run (1 but for shadows)
  uint32_t skinCount = 0;
  /// the run of the mesh's index list drawn (one submesh, or all of them)
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

/// How the sun's shadows of renderers that cast one fall: flattened along the sunlight onto a
/// level ground.
struct ShadowSettings {
  /// direction the sunlight travels; shadows need it to come down (negative y)
  glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};
  /// world height of the ground, scene units
  float groundHeight = 0.0f;
  bool enabled = true;
};

/// The frame's draw calls, gathered from the world's mesh renderers and put in drawing order.
///
/// A mesh made of several runs (submeshes) shows the object's material on the runs of the model's
/// first material and the model's own colours on the rest (a pitch's white lines). Opaque meshes
/// come first, grouped so that every mesh with the same texture is one instanced call; translucent
/// ones (a colour with alpha below 1, or a texture with see-through pixels: the blob shadows, the
/// marker, the nets) follow from far to near, adjacent equal ones merged. In between come the sun
/// shadows of renderers with `castShadow`: the same meshes again, to be flattened onto the ground.
/// Rigid meshes wholly outside the view are left out (their shadow is judged on its own).
///
/// Each skinned renderer gets a skin slot: its joint matrices, posed once a frame, and a place
/// among the frame's skinned vertices, which the renderer's skinning pass fills in world space
/// before anything is drawn. Slots of one mesh sit side by side (meshes in the order they first
/// appear, renderers in scene order), so that pass is one call per mesh. A skinned mesh is then
/// one call each in the opaque and translucent passes, and the shadows of all the copies of one
/// mesh are a single call, as they are one colour and darken the ground once whatever their
/// order. Built by the renderer every frame; plain data, so it is tested without a GPU.
class DrawList {
 public:
  void build(const World& world, const CameraView& camera, const ShadowSettings& shadows = {});

  const std::vector<DrawBatch>& batches() const { return batches_; }
  const std::vector<InstanceData>& instances() const { return instances_; }
  const std::vector<glm::mat4>& joints() const { return joints_; }
  /// the frame's skinned renderers, grouped by mesh
  const std::vector<SkinSlot>& skins() const { return skins_; }
  /// vertices the skinning pass writes: every slot's copy of its mesh
  uint32_t skinnedVertices() const { return skinnedVertices_; }
  /// where this frame's shadows fall, world height
  float groundHeight() const { return groundHeight_; }
  /// renderers (and shadows) skipped because they lie outside the view
  size_t culled() const { return culled_; }

  /// True when any texel is not fully opaque; remembered per texture (textures do not change).
  bool translucent(const Texture& texture);
  /// Forgets what was remembered about meshes and textures (the scene's assets went away).
  void forget();

 private:
  struct Bounds {
    unsigned revision = 0;
    size_t vertices = 0;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
  };
  struct Item {
    Mesh* mesh;
    Texture* texture;
    DrawPass pass;
    bool mirrored;
    int32_t firstSkin;
    uint32_t firstIndex;
    uint32_t indexCount;
    float depth;
    uint32_t group;
    InstanceData instance;
  };
  struct GroupKey {
    const Mesh* mesh;
    const Texture* texture;
    bool mirrored;
    uint32_t firstIndex;
    bool operator==(const GroupKey&) const = default;
  };

  struct Part {
    uint32_t firstIndex;
    uint32_t indexCount;
    Texture* texture;
    glm::vec4 colour;
  };

  const Bounds& boundsOf(const Mesh& mesh);
  /// The runs of the mesh to draw and how each is dressed.
  void collectParts(const MeshRenderer& renderer, const Mesh& mesh);
  /// Puts the slots of one mesh side by side and points the items at their final slots.
  void arrangeSkins();
  void groupByFirstSight(std::vector<Item>& items);
  void emit(std::vector<Item>& items);

  std::vector<DrawBatch> batches_;
  std::vector<InstanceData> instances_;
  std::vector<glm::mat4> joints_;
  std::vector<SkinSlot> skins_;
  std::vector<SkinSlot> skinScratch_;
  std::vector<uint32_t> skinOrder_;
  std::vector<const Mesh*> skinMeshes_;
  uint32_t skinnedVertices_ = 0;
  std::vector<Item> opaque_;
  std::vector<Item> shadows_;
  std::vector<Item> transparent_;
  std::vector<GroupKey> groupOrder_;
  std::vector<Part> parts_;
  size_t culled_ = 0;
  float groundHeight_ = 0.0f;
  SkinPose skinPose_;
  std::unordered_map<const Mesh*, Bounds> bounds_;
  std::unordered_map<const Texture*, bool> translucent_;
};

}  // namespace engine
