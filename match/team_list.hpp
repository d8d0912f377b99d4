#pragma once

#include <array>
#include <string_view>

/// The sixteen teams, in the order both selection screens list them. `name` is the kit name
/// (the texture "Textures/" + name); the flag of team `id` is entry id + 1 of "flagsNew".
/// `country` is what the screens show the player.
struct TeamEntry {
  int id;
  std::string_view name;
  std::string_view country;
};

inline constexpr std::array<TeamEntry, 16> kTeams{{
    {0, "uniform_argentina", "Argentina"},
    {1, "uniform_belgium", "Belgium"},
    {2, "uniform_brazil", "Brazil"},
    {3, "uniform_chile", "Chile"},
    {4, "uniform_colambia", "Colombia"},
    {5, "uniform_croatia", "Croatia"},
    {6, "uniform_england", "England"},
    {7, "uniform_france", "France"},
    {8, "uniform_germany", "Germany"},
    {9, "uniform_italy", "Italy"},
    {10, "uniform_poland", "Poland"},
    {11, "uniform_portagal", "Portugal"},
    {12, "uniform_spain", "Spain"},
    {13, "uniform_switzerland", "Switzerland"},
    {14, "uniform_uraguway", "Uruguay"},
    {15, "uniform_wales", "Wales"},
}};

/// The team with this id, or null outside 0..15.
const TeamEntry* findTeam(int id);
