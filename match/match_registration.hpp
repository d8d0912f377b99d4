#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers every match component for scene files, under its class name, with
/// all of its public fields by name, the operations the match controls bind to, and the match's
/// enums by value name ("PLAYING", "KICK_OFFER", "DEFENDER", "RESTING", ...).
void registerMatchComponents(engine::ComponentRegistry& registry);
