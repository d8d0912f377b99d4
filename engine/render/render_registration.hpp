#pragma once

namespace engine {

class ComponentRegistry;

/// Registers "MeshFilter" and "MeshRenderer" with their fields.
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace engine
