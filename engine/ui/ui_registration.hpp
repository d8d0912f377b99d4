#pragma once

namespace engine {

class ComponentRegistry;

/// Registers the widget components ("RectLayout", "Canvas", "Text", "Image", "Button",
/// "Toggle", "PointerEvents", "OnScreenStick") and their fields for scene files.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine
