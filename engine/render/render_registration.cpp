/*
 * Enters the mesh filter, mesh renderer, ground plane and unlit component types in the registry it
 * is handed, each under a string equal to its class name.
 */
#include "engine/render/render_registration.hpp"

#include "engine/render/ground_plane.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/unlit.hpp"
#include "engine/resources/resource_field.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<MeshFilter>("MeshFilter");
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<GroundPlane>("GroundPlane");
  registry.add<Unlit>("Unlit");
}

}  // namespace engine
