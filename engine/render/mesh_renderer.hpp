#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.hpp"

namespace engine {

class Material;

/// Draws the object's MeshFilter mesh with a material; a skinned mesh is posed by the bone
/// objects below `rootBone` (or below this object) named as the mesh's joints.
///
/// `material` is shared (a team's kit); `instanceMaterial` gives this renderer its own copy, as a
/// goalkeeper's kit needs.
class MeshRenderer : public Component {
 public:
  Material* material = nullptr;
  Transform* rootBone = nullptr;
  bool castShadow = false;
  /// tint multiplied with the material colour
  glm::vec4 tint{1.0f};

  /// This renderer's own copy of its material, made on first use; null without a material.
  Material* instanceMaterial();
  bool ownsMaterial() const { return owned_ != nullptr && owned_ == material; }

  template <class Type>
  static void bind(Type& type) {
    type.field("material", &MeshRenderer::material)
        .field("rootBone", &MeshRenderer::rootBone)
        .field("castShadow", &MeshRenderer::castShadow)
        .field("tint", &MeshRenderer::tint);
  }

 private:
  Material* owned_ = nullptr;
};

}  // namespace engine
