#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the front end's components for scene files: the boot chain, the main menu, the
/// team screens, the match's menus and pause key, the sound manager with its toggles, and the
/// small helpers (click sounds, match sound cues, the preview player), with their fields and
/// the operations buttons may call.
void registerFrontendComponents(engine::ComponentRegistry& registry);
