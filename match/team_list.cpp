/*
 * Finds a team by using its id as index into kTeams.
 */
#include "match/team_list.hpp"

const TeamEntry* findTeam(int id) {
  if (id < 0 || id >= static_cast<int>(kTeams.size())) return nullptr;
  return &kTeams[static_cast<size_t>(id)];
}
