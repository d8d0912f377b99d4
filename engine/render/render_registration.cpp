#include "engine/render/render_registration.hpp"

#include "engine/render/ground_plane.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/unlit.hpp"
#include "engine/resources/resource_field.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<MeshFilter>("MeshFilter").field("mesh", &MeshFilter::mesh);
  registry.add<MeshRenderer>("MeshRenderer")
      .field("material", &MeshRenderer::material)
      .field("rootBone", &MeshRenderer::rootBone)
      .field("castShadow", &MeshRenderer::castShadow)
      .field("tint", &MeshRenderer::tint);
  registry.add<GroundPlane>("GroundPlane");
  registry.add<Unlit>("Unlit");
}

}  // namespace engine
