#pragma once

namespace engine {
class World;
}

class InGameState_Script;

/// The referee: the InGameState_Script on the object tagged "MainCamera", or null when the scene
/// has none.
InGameState_Script* matchReferee(const engine::World& world);
