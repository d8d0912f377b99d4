#pragma once

namespace engine {

class ComponentRegistry;

/// Registers "MeshFilter" and "MeshRenderer" with their fields, "GroundPlane" and "Unlit".
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace engine
