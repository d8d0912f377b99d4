#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.hpp"
#include "engine/replay/saved_match.hpp"

/// What --record, --replay and the window's own keeping of finished matches need from a run:
/// the settings a saved match holds, and putting a saved match's settings back into a run.
namespace saved_match_setup {

/// How many finished matches the window keeps in the data folder's "replays" folder.
inline constexpr int kKeptMatches = 20;

/// The run's settings as a saved match keeps them: the seed, the scene, the teams, the built-in
/// player, the clock, the trace's positions, the window's size, whether the ad network answers
/// from its own thread, and the settings file's and the ad network's environment text (a replay
/// must find them the same).
std::vector<std::pair<std::string, std::string>> settingsOf(const Options& options,
                                                            std::uint64_t seed, bool adsFromThread);

/// The store as a saved match keeps it: every value but the services' session token.
std::map<std::string, engine::PreferenceStore::Value, std::less<>> storeOf(
    const engine::PreferenceStore& store);

/// Puts the saved match's settings into `options` (and the ad network's thread into
/// `adsFromThread`); a message naming what differs when this build, or this machine's settings,
/// cannot play it, or when --frames asks for more ticks than it holds.
std::optional<std::string> apply(const engine::SavedMatch& match, const std::string& file,
                                 const std::string& build, Options& options, bool& adsFromThread);

/// The folder of `dataFolder` that keeps finished matches.
std::filesystem::path replaysFolder(const std::filesystem::path& dataFolder);

/// Keeps the run so far, ended after `tickCount` ticks, as the newest saved match of the
/// replays folder, and removes the oldest beyond kKeptMatches. Returns the file it is kept as;
/// null, after logging why, when it could not be kept.
std::optional<std::filesystem::path> keepFinished(engine::SavedMatchWriter& recording,
                                                  unsigned long tickCount,
                                                  const std::filesystem::path& dataFolder);

}  // namespace saved_match_setup
