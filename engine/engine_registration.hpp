#pragma once

namespace engine {

class ComponentRegistry;

/// Registers every component the engine offers to scene files (physics, animation, drawing,
/// widgets, sound).
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
