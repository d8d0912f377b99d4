/*
 * Looks a state's name up in the shared kPlayerStateNames table.
 */
#include "match/player_state.hpp"

const char* toString(Player_State s) { return engine::enumName(kPlayerStateNames, s); }
