/*
 * Clones the shared mesh on first request, and again once `mesh` points to another one.
 */
#include "engine/render/mesh_filter.hpp"

#include "engine/resources/mesh.hpp"

namespace engine {

Mesh* MeshFilter::ownMesh() {
  if (mesh == nullptr) return nullptr;
  if (owned_ == nullptr || owned_ != mesh) {
    owned_ = mesh->clone();
    mesh = owned_;
  }
  return owned_;
}

}  // namespace engine
