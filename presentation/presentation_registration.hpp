#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the clock on the score line, the score line, the camera and the small decorative
/// components for scene files, under their class names.
void registerPresentationComponents(engine::ComponentRegistry& registry);
