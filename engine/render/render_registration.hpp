#pragma once

namespace engine {

class ComponentRegistry;

/// Registers "MeshFilter" and "MeshRenderer" with their fields, and "GroundPlane".
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace engine
