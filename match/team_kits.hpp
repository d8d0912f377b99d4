#pragma once

#include <string>

namespace engine {
class World;
}

class InGameState_Script;

/// Dresses both teams and goalkeepers in the stored kits ("Textures/" + kit name; a missing
/// texture leaves none).
void applyKits(InGameState_Script& referee, const std::string& localKit,
               const std::string& visitingKit);
/// Shows the two teams' flags: id n uses entry n + 1 of "flags"; ids outside 0..15 leave the
/// widget as the scene set it.
void applyFlags(InGameState_Script& referee, int localId, int visitingId);
