/*
 * Carries a run's settings into a saved match and back, and keeps finished matches on disk.
 * settingsOf writes the settings as named texts; apply reads the same names, first checking that
 * the build, the settings file and the ad network's environment agree with the recording, then
 * overwriting the matching fields of Options. Both directions share the name list and the text
 * forms, so a setting added to one has to be added to the other. keepFinished is separate from
 * these: it copies a recording under a time-stamped name and prunes the folder by name order.
 */
#include "app/saved_match_setup.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/services_connection.hpp"
#include "platform/settings.hpp"

namespace saved_match_setup {

namespace {

// A file that cannot be opened reads as empty text, so a missing settings file compares equal to
// an empty one. The binary mode keeps the bytes as they are for that comparison.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An unset variable and one set to nothing give the same text, so a replay does not tell them
// apart.
std::string adEnvironment() {
  const char* text = std::getenv("NUTMEG_AD_NETWORK");
  return text != nullptr ? text : "";
}

// Unset becomes empty text, which apply turns back into an unset option; 0 stays "0", so team 0 is
// not lost.
std::string optionalText(const std::optional<int>& v) { return v ? std::to_string(*v) : ""; }

// Each binding ends with a newline, the separator that apply splits on.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// A setting read back: a message naming it when the text is not what the game writes.
template <class T>
std::optional<std::string> number(const std::string& file, const std::string& name,
                                  const std::string& text, T& out) {
  std::istringstream in(text);
  in >> out;
  // The whole text has to be used up: "12x" read as an int stops at the x before the end, and
  // empty text fails at once. out may already have been written when a message is returned.
  if (in.fail() || !in.eof())
    return file + ": setting \"" + name + "\": \"" + text + "\" is not a number";
  return std::nullopt;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> settingsOf(const Options& options,
                                                            std::uint64_t seed,
                                                            bool adsFromThread) {
  std::ostringstream transform;
  if (options.transformTime) transform << *options.transformTime;
  std::ostringstream positions;
  positions << options.tracePositions;
  return {
      {"seed", std::to_string(seed)},
      {"scene", options.scene},
      {"home", optionalText(options.home)},
      {"away", optionalText(options.away)},
      {"autoplay", options.autoplay ? "1" : "0"},
      {"transform-time", transform.str()},
      {"trace-positions", positions.str()},
      {"window", options.window},
      {"ads-from-thread", adsFromThread ? "1" : "0"},
      {"settings-file", fileText(platform::Settings::userFile())},
      {"ad-network-environment", adEnvironment()},
      // The command line's settings that change what a tick does (the stored ones come with the
      // store): the clock's pace, the computer's side and which key does what.
      {"match-minutes", optionalText(options.matchMinutes)},
      {"difficulty", options.difficulty},
      {"bindings", joined(options.bindings)},
  };
}

std::map<std::string, engine::PreferenceStore::Value, std::less<>> storeOf(
    const engine::PreferenceStore& store) {
  // The token is erased from this local copy; the store itself is const here and keeps it.
  auto values = store.values();
  values.erase(std::string(platform::kSessionTokenKey));
  return values;
}

// Every check down to the environment's comes before options is touched. A bad number or too large
// a --frames is found later, when some fields have already been replaced, so options is not fit
// for a run once a message is returned.
std::optional<std::string> apply(const engine::SavedMatch& match, const std::string& file,
                                 const std::string& build, Options& options, bool& adsFromThread) {
  if (match.build != build)
    return file + ": recorded by build " + match.build + "; this is build " + build;
  const char* needed[] = {"seed",
                          "scene",
                          "home",
                          "away",
                          "autoplay",
                          "transform-time",
                          "trace-positions",
                          "window",
                          "ads-from-thread",
                          "settings-file",
                          "ad-network-environment",
                          "match-minutes",
                          "difficulty",
                          "bindings"};
  // Checked for all names up front, because the code below dereferences setting(name) without
  // testing it for null.
  for (const char* name : needed) {
    if (match.setting(name) == nullptr) return file + ": it has no setting \"" + name + "\"";
  }
  if (*match.setting("settings-file") != fileText(platform::Settings::userFile()))
    return file + ": recorded with other settings than " + platform::Settings::userFile().string() +
           " holds now";
  if (*match.setting("ad-network-environment") != adEnvironment())
    return file + ": recorded with NUTMEG_AD_NETWORK=\"" +
           *match.setting("ad-network-environment") + "\", not \"" + adEnvironment() + "\"";
  std::uint64_t seed = 0;
  if (auto e = number(file, "seed", *match.setting("seed"), seed)) return e;
  options.seed = seed;
  options.scene = *match.setting("scene");
  for (auto [name, side] : {std::pair{"home", &options.home}, std::pair{"away", &options.away}}) {
    const std::string& text = *match.setting(name);
    // Reset before the empty test, so that a team given on the command line does not survive a
    // match recorded without one.
    side->reset();
    if (text.empty()) continue;
    int id = 0;
    if (auto e = number(file, name, text, id)) return e;
    *side = id;
  }
  options.autoplay = *match.setting("autoplay") == "1";
  const std::string& transform = *match.setting("transform-time");
  options.transformTime.reset();
  if (!transform.empty()) {
    float v = 0.0f;
    if (auto e = number(file, "transform-time", transform, v)) return e;
    options.transformTime = v;
  }
  if (auto e = number(file, "trace-positions", *match.setting("trace-positions"),
                      options.tracePositions))
    return e;
  options.window = *match.setting("window");
  const std::string& minutes = *match.setting("match-minutes");
  options.matchMinutes.reset();
  if (!minutes.empty()) {
    int m = 0;
    if (auto e = number(file, "match-minutes", minutes, m)) return e;
    options.matchMinutes = m;
  }
  options.difficulty = *match.setting("difficulty");
  // The recorded bindings replace the command line's own; they are not added to them.
  options.bindings.clear();
  std::istringstream bindings(*match.setting("bindings"));
  for (std::string line; std::getline(bindings, line);) {
    if (!line.empty()) options.bindings.push_back(line);
  }
  adsFromThread = *match.setting("ads-from-thread") == "1";
  // For a match of 5400 ticks, --frames 6000 is refused, 3000 stops the replay early, and 0
  // becomes 5400 so that the replay ends with the recording.
  if (options.frames > static_cast<long>(match.tickCount))
    return file + ": --frames " + std::to_string(options.frames) + " is past its last tick (" +
           std::to_string(match.tickCount) + " ticks)";
  if (options.frames == 0) options.frames = static_cast<long>(match.tickCount);
  return std::nullopt;
}

std::filesystem::path replaysFolder(const std::filesystem::path& dataFolder) {
  return dataFolder / "replays";
}

std::optional<std::filesystem::path> keepFinished(engine::SavedMatchWriter& recording,
                                                  unsigned long tickCount,
                                                  const std::filesystem::path& dataFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = replaysFolder(dataFolder);
  std::error_code ec;
  // With an error code the call reports a failure instead of throwing; a folder that already
  // exists is no error.
  fs::create_directories(folder, ec);
  if (ec) {
    spdlog::warn("saved matches: cannot create {} ({}); the match is not kept", folder.string(),
                 ec.message());
    return std::nullopt;
  }
  // Named by the time it finished, so that names sort as the matches were played.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // UTC keeps the names in order when the local clock changes its offset.
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  fs::path target;
  // Two matches that finish in the same second share a stamp: the first name has no number, the
  // next ones end in -1, -2 and so on.
  for (int n = 0; n < 1000; ++n) {
    target = folder / (std::string("match-") + stamp + (n > 0 ? "-" + std::to_string(n) : "") +
                       ".nutmeg-match");
    if (!fs::exists(target, ec)) break;
  }
  std::string error;
  if (!recording.copyEnded(target, tickCount, error)) {
    spdlog::warn("saved matches: {}; the match is not kept", error);
    // Removes whatever a failed copy left behind, so that it does not count as a kept match later.
    fs::remove(target, ec);
    return std::nullopt;
  }
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& p = entry.path();
    // Only names with both this prefix and this extension are counted, so other files in the
    // folder are never removed by the pruning. rfind from position 0 is a starts-with test.
    if (p.extension() == ".nutmeg-match" && p.filename().string().rfind("match-", 0) == 0)
      kept.push_back(p);
  }
  // A directory is listed in no particular order; sorting by name puts the oldest stamps first.
  std::sort(kept.begin(), kept.end());
  // With 23 matches and 20 to keep, i runs over 0, 1 and 2. The sum on the left avoids size minus
  // 20, which would wrap around in unsigned arithmetic for a folder with fewer.
  for (size_t i = 0; i + kKeptMatches < kept.size(); ++i) fs::remove(kept[i], ec);
  spdlog::info("saved match kept as {}", target.string());
  return target;
}

}  // namespace saved_match_setup
