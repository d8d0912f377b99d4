/*
 * Looks up a keeper state's printable name in kGoalKeeperStateNames.
 */
#include "match/goal_keeper_state.hpp"

const char* toString(GoalKeeper_State s) { return engine::enumName(kGoalKeeperStateNames, s); }
