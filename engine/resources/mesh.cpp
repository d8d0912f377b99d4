/*
 * Checks mesh arrays when a Mesh is built and keeps them consistent afterwards. The constructor
 * proves that per-vertex arrays match the positions and that indices stay in range; `setVertices`
 * preserves this by refusing a different vertex count. `clone` goes through the same constructor
 * and hands the result to the owning Resources.
 */
#include "engine/resources/mesh.hpp"

#include <stdexcept>

#include "engine/resources/resources.hpp"

namespace engine {

namespace {
// An empty array passes, as it means that the mesh lacks this attribute.
template <class V>
void expectPerVertex(const MeshData& d, const std::vector<V>& values, const char* what) {
  if (!values.empty() && values.size() != d.positions.size()) {
    throw std::invalid_argument("mesh '" + d.name + "': " + std::to_string(values.size()) + " " +
                                what + " for " + std::to_string(d.positions.size()) + " vertices");
  }
}
}  // namespace

// The checks read `data_`, since `data` has already been moved from when the body runs.
Mesh::Mesh(MeshData data, const Skeleton* skeleton) : data_(std::move(data)), skeleton_(skeleton) {
  expectPerVertex(data_, data_.normals, "normals");
  expectPerVertex(data_, data_.uvs, "uvs");
  expectPerVertex(data_, data_.joints, "joint sets");
  expectPerVertex(data_, data_.weights, "weight sets");
  // The checks above let an empty array through, so joints without weights, or the reverse, are
  // caught only here.
  if (data_.joints.size() != data_.weights.size()) {
    throw std::invalid_argument("mesh '" + data_.name + "': joints and weights must come together");
  }
  if (data_.indices.size() % 3 != 0) {
    throw std::invalid_argument("mesh '" + data_.name +
                                "': the index list is not made of triangles");
  }
  for (uint32_t i : data_.indices) {
    if (i >= data_.positions.size()) {
      throw std::invalid_argument("mesh '" + data_.name + "': index " + std::to_string(i) +
                                  " past the " + std::to_string(data_.positions.size()) +
                                  " vertices");
    }
  }
  // Indices without submeshes become one run over the whole list, with no material and the default
  // white. A mesh without indices keeps an empty submesh list.
  if (data_.submeshes.empty() && !data_.indices.empty()) {
    data_.submeshes.push_back(SubMesh{0, static_cast<uint32_t>(data_.indices.size()), -1});
  }
}

// The count is checked before anything changes, so a throw leaves positions and revision as they
// were. Normals are not recomputed.
void Mesh::setVertices(std::vector<glm::vec3> positions) {
  if (positions.size() != data_.positions.size()) {
    throw std::invalid_argument("mesh '" + data_.name + "': " + std::to_string(positions.size()) +
                                " positions given for " + std::to_string(data_.positions.size()) +
                                " vertices");
  }
  data_.positions = std::move(positions);
  ++revision_;
}

Mesh* Mesh::clone() const {
  if (owner_ == nullptr)
    throw std::logic_error("mesh '" + data_.name + "' is not owned by Resources");
  // Building from the data instead of copying the Mesh leaves `gpuHandle` at 0, so the copy does
  // not share the original's uploaded geometry. The skeleton pointer is shared.
  auto copy = std::make_unique<Mesh>(data_, skeleton_);
  copy->revision_ = revision_;
  return owner_->adopt(std::move(copy));
}

}  // namespace engine
