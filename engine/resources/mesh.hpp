#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

class Resources;
class Skeleton;

/// A run of the index list drawn with one material of the model.
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  /// index into the source model's materials; -1 when none
  int material = -1;
  /// the model's own colour for this run (its material's base colour), linear RGBA 0..1; the
  /// renderer shows it on runs that the object's material does not dress (a pitch's lines)
  glm::vec4 colour{1.0f};
};

/// The arrays a mesh is built from; per-vertex arrays are either empty or one entry per position.
struct MeshData {
  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  /// triangle list
  std::vector<uint32_t> indices;
  /// up to four joints per vertex (indices into the skeleton) and their weights
  std::vector<glm::uvec4> joints;
  std::vector<glm::vec4> weights;
  std::vector<SubMesh> submeshes;
};

/// Triangle geometry in the mesh's own coordinates, optionally skinned to a skeleton.
///
/// Loaded from glTF by Resources and shared by path; `clone` gives one holder its own copy to
/// deform (each goal net does). Game code replaces vertex positions with `setVertices`; the
/// drawing back-end compares `revision()` with what it uploaded and keeps its handle in
/// `gpuHandle`.
class Mesh {
 public:
  /// Throws std::invalid_argument naming the mesh when the arrays do not fit together.
  explicit Mesh(MeshData data, const Skeleton* skeleton = nullptr);

  const std::string& name() const { return data_.name; }
  size_t vertexCount() const { return data_.positions.size(); }
  const std::vector<glm::vec3>& vertices() const { return data_.positions; }
  const std::vector<glm::vec3>& normals() const { return data_.normals; }
  const std::vector<glm::vec2>& uvs() const { return data_.uvs; }
  const std::vector<uint32_t>& indices() const { return data_.indices; }
  const std::vector<glm::uvec4>& joints() const { return data_.joints; }
  const std::vector<glm::vec4>& weights() const { return data_.weights; }
  const std::vector<SubMesh>& submeshes() const { return data_.submeshes; }
  /// The skin this mesh is bound to in its model; null for rigid meshes.
  const Skeleton* skeleton() const { return skeleton_; }

  /// Replaces every vertex position at once. The count must stay the same, since the triangles,
  /// normals and skin refer to the vertices by index; throws std::invalid_argument otherwise.
  void setVertices(std::vector<glm::vec3> positions);
  /// Grows on every change of the vertex data.
  unsigned revision() const { return revision_; }

  /// A copy owned by the same Resources, independent of this mesh from now on.
  /// Throws std::logic_error for a mesh that Resources does not own.
  Mesh* clone() const;

  /// The drawing back-end's handle for the uploaded geometry; 0 while not uploaded.
  unsigned gpuHandle = 0;

 private:
  friend class Resources;
  MeshData data_;
  const Skeleton* skeleton_;
  unsigned revision_ = 0;
  Resources* owner_ = nullptr;
};

}  // namespace engine
