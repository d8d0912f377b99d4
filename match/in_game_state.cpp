/*
 * Looks up a match phase's printable name in kInGameStateNames.
 */
#include "match/in_game_state.hpp"

const char* toString(InGameState s) { return engine::enumName(kInGameStateNames, s); }
