#pragma once

#include <array>
#include <string_view>

/// The sixteen teams, in the order both selection screens list them. `name` is the kit name
/// (the texture "Textures/" + name); the flag of team `id` is entry id + 1 of "flagsNew".
struct TeamEntry {
  int id;
  std::string_view name;
};

inline constexpr std::array<TeamEntry, 16> kTeams{{
    {0, "uniform_argentina"},
    {1, "uniform_belgium"},
    {2, "uniform_brazil"},
    {3, "uniform_chile"},
    {4, "uniform_colambia"},
    {5, "uniform_croatia"},
    {6, "uniform_england"},
    {7, "uniform_france"},
    {8, "uniform_germany"},
    {9, "uniform_italy"},
    {10, "uniform_poland"},
    {11, "uniform_portagal"},
    {12, "uniform_spain"},
    {13, "uniform_switzerland"},
    {14, "uniform_uraguway"},
    {15, "uniform_wales"},
}};

/// The team with this id, or null outside 0..15.
const TeamEntry* findTeam(int id);
