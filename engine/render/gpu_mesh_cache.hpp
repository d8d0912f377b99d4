#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>

namespace engine {

class Mesh;

/// One vertex of a posed skinned mesh as the skinning pass writes it: world space.
struct PosedVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

/// Vertex arrays of the meshes the renderer has drawn, one upload per mesh.
///
/// A mesh is uploaded the first time it is drawn; `Mesh::gpuHandle` then holds its vertex array.
/// When its revision moves on (a goal net deformed by the ball), only the positions are sent
/// again, into a buffer that from then on is marked as changing. Every vertex array also reads
/// the renderer's instance buffer, re-pointed per draw call by bindInstances. Attributes a mesh
/// lacks are left disabled; the renderer sets their constant values (setMissingAttributes).
///
/// A skinned mesh also gets two vertex arrays that draw its posed copies, read from the frame's
/// posed vertices (PosedVertex, as the skinning pass leaves them) like a rigid mesh at the
/// world's origin: one lit, with the mesh's own UVs and index list, and one for shadows, which
/// reads positions only and draws several copies in one call through an index list repeated
/// once per copy. Needs a current context for its whole life; the GL objects go with the cache.
class GpuMeshCache {
 public:
  struct Entry {
    unsigned vertexArray = 0;
    unsigned positions = 0;
    unsigned normals = 0;
    unsigned uvs = 0;
    unsigned joints = 0;
    unsigned weights = 0;
    unsigned indices = 0;
    int indexCount = 0;
    unsigned revision = 0;
    bool dynamic = false;
    unsigned posedArray = 0;
    unsigned posedShadowArray = 0;
    /// the index list repeated `copies` times, each copy over the next copy's vertices
    unsigned copiedIndices = 0;
    uint32_t copies = 0;
  };

  GpuMeshCache() = default;
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  /// The mesh's vertex array, current with its revision; the vertex array stays bound.
  Entry& prepare(Mesh& mesh, unsigned instanceBuffer);
  /// Points the instance attributes of the bound vertex array at instance `first` onwards.
  static void bindInstances(unsigned instanceBuffer, size_t first);
  /// Binds the vertex array that draws the posed copy of `mesh` whose vertices start at
  /// `firstVertex` in `posed`; `e` is what prepare() gave for it.
  void bindPosed(Entry& e, unsigned posed, uint32_t firstVertex, unsigned instanceBuffer);
  /// The same for the shadows of `copies` posed copies side by side from `firstVertex` on:
  /// `copies` times the mesh's index count, drawn from index 0.
  void bindPosedShadows(Entry& e, const Mesh& mesh, unsigned posed, uint32_t firstVertex,
                        uint32_t copies, unsigned instanceBuffer);
  /// The values a mesh without normals, UVs or skin reads: straight up, the texture's corner,
  /// no joints. They are context state, so the renderer sets them before it draws.
  static void setMissingAttributes();

  /// whole meshes sent so far
  size_t uploads() const { return uploads_; }
  /// position refreshes of meshes already uploaded
  size_t refreshes() const { return refreshes_; }

 private:
  Entry& upload(Mesh& mesh, unsigned instanceBuffer);

  std::unordered_map<const Mesh*, Entry> entries_;
  size_t uploads_ = 0;
  size_t refreshes_ = 0;
};

}  // namespace engine
