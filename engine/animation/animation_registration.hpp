#pragma once

namespace engine {

class ComponentRegistry;

/// Registers "Animation" (field "clips") for scene files.
void registerAnimationComponents(ComponentRegistry& registry);

}  // namespace engine
