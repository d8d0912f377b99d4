#pragma once

#include <cstddef>
#include <unordered_map>

namespace engine {

class Mesh;

/// Vertex arrays of the meshes the renderer has drawn, one upload per mesh.
///
/// A mesh is uploaded the first time it is drawn; `Mesh::gpuHandle` then holds its vertex array.
/// When its revision moves on (a goal net deformed by the ball), only the positions are sent
/// again, into a buffer that from then on is marked as changing. Every vertex array also reads
/// the renderer's instance buffer, re-pointed per draw call by bindInstances. Attributes a mesh
/// lacks are left disabled; the renderer sets their constant values (setMissingAttributes).
/// Needs a current
/// context for its whole life; the GL objects go with the cache.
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
  };

  GpuMeshCache() = default;
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  /// The mesh's vertex array, current with its revision; the vertex array stays bound.
  const Entry& prepare(Mesh& mesh, unsigned instanceBuffer);
  /// Points the instance attributes of the bound vertex array at instance `first` onwards.
  static void bindInstances(unsigned instanceBuffer, size_t first);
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
