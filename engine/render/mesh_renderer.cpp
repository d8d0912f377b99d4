/*
 * Replaces the shared material with a private instance on first request, and again after another
 * material is assigned.
 */
#include "engine/render/mesh_renderer.hpp"

#include "engine/resources/material.hpp"

namespace engine {

Material* MeshRenderer::instanceMaterial() {
  if (material == nullptr) return nullptr;
  if (owned_ == nullptr || owned_ != material) {
    owned_ = material->instantiate();
    material = owned_;
  }
  return owned_;
}

}  // namespace engine
