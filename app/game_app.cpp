#include "app/game_app.hpp"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/saved_match_setup.hpp"
#include "app/stop_signal.hpp"
#include "app/windowed_runner.hpp"
#include "engine/core/world.hpp"
#include "engine/replay/match_playback.hpp"
#include "engine/replay/match_recorder.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "frontend/constants.hpp"
#include "frontend/game_settings.hpp"
#include "frontend/scene_error_screen.hpp"
#include "game/game_systems.hpp"
#include "match/difficulty.hpp"
#include "match/match_trace.hpp"
#include "match/preference_keys.hpp"
#include "match/team_list.hpp"
#include "monetisation/ad_trace.hpp"
#include "platform/crash_reporter.hpp"
#include "platform/local_consent.hpp"
#include "platform/online_services.hpp"
#include "platform/platform_log.hpp"
#include "platform/platform_services.hpp"
#include "platform/simulated_ad_network.hpp"

namespace {

// Frames a headless match keeps running after full time has shown the result, so that the
// menu's own first frames (and the store writes that repeat) happen before the run ends.
constexpr long kFramesAfterResult = 5;

// The country of the team stored under `key`, as the selection screens stored it.
std::string_view countryOf(engine::PreferenceStore& store, const char* key) {
  const TeamEntry* team = findTeam(store.getInt(key, -1));
  return team != nullptr ? team->country : "?";
}

// A headless run that a person watches: paced to the wall clock, tick by tick, with the clock and
// the score rewritten in place on one terminal line.
void showLive(const MatchTrace& trace, engine::PreferenceStore& store, long frame,
              std::chrono::steady_clock::time_point started) {
  std::this_thread::sleep_until(
      started + std::chrono::duration<double>(engine::World::kTickSeconds * (frame + 1)));
  if (frame % 15 != 0) return;
  const MatchFigures& f = trace.figures();
  const std::string_view home = countryOf(store, Constants::SELECTED_TEAM_PLAYER_ID);
  const std::string_view away = countryOf(store, Constants::SELECTED_TEAM_OPPONENT_ID);
  char line[128];
  std::snprintf(line, sizeof line, "  %02d:%02d   %.*s %d - %d %.*s  ", f.minute, f.second,
                static_cast<int>(home.size()), home.data(), f.score[0], f.score[1],
                static_cast<int>(away.size()), away.data());
  platform::showLiveLine(line);
}

// Finishes the trace and prints the closing line on a line of its own: after the live line, or
// after the "^C" that the terminal echoed when Ctrl-C stopped the run.
void endRun(MatchTrace& trace, bool live) {
  trace.finish();
  platform::showLiveLine("");
  if (live || (stopRequested() && ::isatty(STDOUT_FILENO) == 1)) std::printf("\n");
  std::printf("%s\n", trace.closingLine().c_str());
}

std::filesystem::path assetRoot(const Options& options) {
  if (!options.assets.empty()) return options.assets;
  if (const char* env = std::getenv("NUTMEG_ASSETS"); env != nullptr && *env != '\0') return env;
  return NUTMEG_ASSET_DIR;
}

// --crash-for-test: once crash collection is on, die of a fatal signal as a real fault would.
void crashIfAsked(const Options& options, engine::World& world) {
  if (!options.crashForTest) return;
  platform::OnlineServices* services = platform::OnlineServices::find(world);
  if (services != nullptr && services->crashes().collectionEnabled()) {
    spdlog::warn("crashing on purpose (--crash-for-test)");
    std::abort();
  }
}

// A headless run does not outrun its own services: while an answer is awaited it keeps to real
// time, so that the answer lands in the tick it would for a player (the boot's remote switches
// before the splash asks for banners). Offline, nothing is awaited and nothing waits.
void keepPaceWithServices(const Options& options, engine::World& world) {
  if (options.live) return;
  platform::OnlineServices* services = platform::OnlineServices::find(world);
  if (services != nullptr && services->awaitingAnswer())
    std::this_thread::sleep_for(std::chrono::duration<double>(engine::World::kTickSeconds));
}

// The teams a match started from the command line plays when nothing chose them: the ones the
// selection screens show first, so the two sides never wear the same kit and flag.
constexpr int kDefaultHome = 0;
constexpr int kDefaultAway = 2;

void storeTeam(engine::PreferenceStore& store, const char* idKey, const char* nameKey, int id) {
  const TeamEntry* team = findTeam(id);
  store.setValues({{idKey, team->id}, {nameKey, team->name}});
}

// The selection screens store both the kit name and the id of each side; the match reads both.
// A match started straight from the command line with no team stored for a side gets a
// default one first, distinct from the other side's.
void storeTeams(engine::PreferenceStore& store, const Options& options) {
  if (options.scene == Constants::SCENE_FOOTBALL_MATCH) {
    const bool homeStored = !store.getString(PreferenceKeys::SELECTED_TEAM_PLAYER).empty();
    const bool awayStored = !store.getString(PreferenceKeys::SELECTED_TEAM_OPPONENT).empty();
    const int home =
        options.home ? *options.home
                     : (homeStored ? store.getInt(PreferenceKeys::SELECTED_TEAM_PLAYER_ID) : -1);
    if (!options.home && !homeStored) {
      const int away =
          options.away
              ? *options.away
              : (awayStored ? store.getInt(PreferenceKeys::SELECTED_TEAM_OPPONENT_ID) : -1);
      storeTeam(store, PreferenceKeys::SELECTED_TEAM_PLAYER_ID,
                PreferenceKeys::SELECTED_TEAM_PLAYER,
                away == kDefaultHome ? kDefaultAway : kDefaultHome);
    }
    if (!options.away && !awayStored) {
      const int taken = home >= 0 ? home : store.getInt(PreferenceKeys::SELECTED_TEAM_PLAYER_ID);
      storeTeam(store, PreferenceKeys::SELECTED_TEAM_OPPONENT_ID,
                PreferenceKeys::SELECTED_TEAM_OPPONENT,
                taken == kDefaultAway ? kDefaultHome : kDefaultAway);
    }
  }
  if (options.home) {
    storeTeam(store, PreferenceKeys::SELECTED_TEAM_PLAYER_ID, PreferenceKeys::SELECTED_TEAM_PLAYER,
              *options.home);
  }
  if (options.away) {
    storeTeam(store, PreferenceKeys::SELECTED_TEAM_OPPONENT_ID,
              PreferenceKeys::SELECTED_TEAM_OPPONENT, *options.away);
  }
}

// A trace that could not be written in full (a full disk) makes the run fail, saying so.
bool traceWritten(std::ofstream* stream, const std::string& file) {
  if (stream == nullptr) return true;
  errno = 0;
  stream->close();
  if (!stream->fail()) return true;
  std::fprintf(stderr, "%s: cannot write the trace file (%s)\n", file.c_str(),
               errno != 0 ? std::strerror(errno) : "write failed");
  return false;
}

// The settings the command line gives for this run; they go over the stored ones and are never
// stored.
GameSettingsOverrides settingsOverrides(const Options& options) {
  GameSettingsOverrides o;
  o.matchMinutes = options.matchMinutes;
  if (!options.difficulty.empty()) o.difficulty = difficultyNamed(options.difficulty);
  o.musicVolume = options.musicVolume;
  o.effectsVolume = options.effectsVolume;
  if (!options.fullscreen.empty()) o.fullscreen = options.fullscreen == "on";
  if (!options.vsync.empty()) o.vsync = options.vsync == "on";
  o.frameCap = options.frameCap;
  o.bindings = options.bindings;
  return o;
}

// A replay whose tick was owed an answer that never came has gone another way than the match
// it plays: it stops there rather than play on a different game.
bool replayStarved(const Options& options, engine::World& world) {
  if (options.replay.empty() || !world.mainThreadQueue().starved()) return false;
  std::fprintf(stderr,
               "nutmeg: %s: tick %lu did not get the answers the recorded run had on it; the "
               "replay stops\n",
               options.replay.c_str(), world.time().frameCount() - 1);
  return true;
}

// Ends the saved match the run wrote (a window's own recording is dropped once its finished
// matches are kept); false, after saying so, when it could not be written.
bool finishRecording(std::unique_ptr<engine::SavedMatchWriter>& writer, const Options& options,
                     const engine::World& world) {
  if (!writer) return true;
  std::string error;
  const bool ok = writer->finish(world.time().frameCount(), error);
  if (options.record.empty()) {
    std::error_code ec;
    std::filesystem::remove(writer->file(), ec);
    return true;
  }
  if (!ok) std::fprintf(stderr, "nutmeg: %s\n", error.c_str());
  return ok;
}

}  // namespace

int runGame(const Options& given) {
  platform::installPlatformLog();
  installStopSignals();
  Options options = given;
  const std::string build = platform::programBuildId(NUTMEG_VERSION);
  // The ad network answers from its own thread in a window; headless, in step with the ticks.
  // A replay answers as the recorded run did, and holds each answer to the tick it came on.
  bool adsFromThread = !options.headless;
  std::optional<engine::SavedMatch> replay;
  if (!options.replay.empty()) {
    try {
      replay = engine::SavedMatch::load(options.replay);
    } catch (const engine::SavedMatchError& e) {
      std::fprintf(stderr, "nutmeg: %s\n", e.what());
      return 1;
    }
    if (auto refused =
            saved_match_setup::apply(*replay, options.replay, build, options, adsFromThread)) {
      std::fprintf(stderr, "nutmeg: %s\n", refused->c_str());
      return 1;
    }
  }
  if (auto conflict = WindowedRunner::prepareOptions(options)) {
    std::fprintf(stderr, "nutmeg: %s\n", conflict->c_str());
    return 2;
  }
  {
    // A binding that names no key, or two actions on one key, is refused before anything opens.
    GameSettings defaults;
    std::string error;
    if (!settingsOverrides(options).applyTo(defaults, error)) {
      std::fprintf(stderr, "nutmeg: %s\n", error.c_str());
      return 2;
    }
  }
  // The window goes up first and down last: the renderer's GL objects die with the world.
  std::unique_ptr<WindowedRunner> window;
  if (!options.headless) {
    window = WindowedRunner::open(options);
    if (!window) return 1;
  }
  engine::World world;
  world.setPresenting(!options.headless);
  const std::uint64_t seed =
      options.seed
          ? *options.seed
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  world.random().reseed(seed);

  const std::filesystem::path assets = assetRoot(options);
  GameSystemsOptions game;
  game.assets = assets;
  // A replay starts from the store the match was recorded with: in memory, unless a file is
  // named for it.
  game.prefs = !options.prefs.empty() ? std::filesystem::path(options.prefs)
               : replay               ? std::filesystem::path(":memory:")
                                      : engine::PreferenceStore::defaultPath();
  std::ofstream* traceStream = nullptr;
  if (!options.trace.empty()) {
    auto file = std::make_unique<std::ofstream>(options.trace, std::ios::binary | std::ios::trunc);
    if (!*file) {
      std::fprintf(stderr, "%s: cannot open the trace file for writing\n", options.trace.c_str());
      return 1;
    }
    traceStream = file.get();
    game.trace = std::move(file);
  }
  game.transformTime = options.transformTime;
  game.autoplay = options.autoplay;
  game.settings = settingsOverrides(options);
  game.home = options.home;
  game.away = options.away;
  platform::AdNetwork* network = nullptr;
  std::unique_ptr<engine::SavedMatchWriter> recording;
  std::filesystem::path dataFolder;
  std::string recordingFault;
  game.afterStore = [&](engine::World& w, const GameSystems& systems) {
    systems.trace.setPositionInterval(options.tracePositions);
    engine::PreferenceStore& store = systems.prefs.store();
    if (replay) {
      store.deleteAll();
      std::vector<engine::PreferenceStore::Entry> values;
      for (const auto& [key, value] : replay->store) {
        if (const int* i = std::get_if<int>(&value)) {
          values.emplace_back(key, *i);
        } else {
          values.emplace_back(key, std::get<std::string>(value));
        }
      }
      store.setValues(values);
    }
    // Beside the store: the analytics queue and crash reports. A store kept in memory (asked
    // for, or because its file cannot be used, such as a folder given as --prefs) keeps them in
    // memory too (no crash reports then), and makes nothing beside its file.
    const std::filesystem::path& storeFile = store.file();
    dataFolder = storeFile == ":memory:" || !store.persistent() ? std::filesystem::path()
                 : storeFile.has_parent_path()                  ? storeFile.parent_path()
                                                                : std::filesystem::path(".");
    // The whole log beside the store; warnings and errors on standard error.
    platform::keepPlatformLogIn(dataFolder.empty() ? dataFolder : dataFolder / "nutmeg.log");
    spdlog::info("seed {}", seed);
    // What the run takes in is written as it goes: to --record's file, or, in a window, to the
    // replays folder, from which each finished match is kept.
    std::filesystem::path recordTo = options.record;
    if (recordTo.empty() && !options.headless && !replay && !dataFolder.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(saved_match_setup::replaysFolder(dataFolder), ec);
      recordTo = saved_match_setup::replaysFolder(dataFolder) /
                 (".recording-" + std::to_string(::getpid()));
    }
    if (!recordTo.empty()) {
      try {
        recording = std::make_unique<engine::SavedMatchWriter>(
            recordTo, build, saved_match_setup::settingsOf(options, seed, adsFromThread),
            saved_match_setup::storeOf(store));
      } catch (const engine::SavedMatchError& e) {
        if (!options.record.empty()) recordingFault = e.what();
        spdlog::warn("{}; finished matches are not kept", e.what());
      }
    }
    platform::OnlineServices::install(w, store, platform::services().settings->services, dataFolder,
                                      build);
    platform::AdNetworkSettings adSettings = platform::services().settings->adNetwork;
    adSettings.applyEnvironment();
    network = &platform::SimulatedAdNetwork::install(w, adSettings, adsFromThread);
    platform::LocalConsentInformation::install(w, adSettings.consentRegion);
    traceAdEvents(*network, systems.trace);
  };
  const GameSystems systems = installGameSystems(world, std::move(game));
  MatchTrace& trace = systems.trace;
  engine::PreferenceService& prefs = systems.prefs;
  platform::AdNetwork& ads = *network;
  if (!recordingFault.empty()) {
    std::fprintf(stderr, "nutmeg: %s\n", recordingFault.c_str());
    return 1;
  }
  if (window && !window->attach(world)) return 1;
  // After the window has made itself the input device: the recorder notes what it feeds, the
  // playback stands in for it.
  std::unique_ptr<engine::MatchRecorder> recorder;
  if (recording)
    recorder = std::make_unique<engine::MatchRecorder>(world, systems.input, *recording);
  std::unique_ptr<engine::MatchPlayback> playback;
  if (replay) {
    playback = std::make_unique<engine::MatchPlayback>(world, systems.input, *replay,
                                                       systems.input.device());
  }

  engine::ComponentRegistry registry;
  registerGameComponents(registry);
  engine::SceneManager* scenes = nullptr;
  std::string error;
  try {
    scenes = &engine::SceneManager::install(world, registry, assets / "scenes");
  } catch (const engine::SceneError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  storeTeams(prefs.store(), options);
  scene_error_screen::install(world);
  const bool loaded = options.scene.empty() ? scenes->loadSceneNow(0, &error)
                                            : scenes->loadSceneNow(options.scene, &error);
  if (!loaded) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  if (window) {
    long kept = -1;
    bool starved = false;
    while (!stopRequested() && window->frame(world)) {
      crashIfAsked(options, world);
      if ((starved = replayStarved(options, world))) break;
      // Each match that reaches full time is kept as the newest of the replays folder.
      const long shown = trace.figures().resultFrame;
      if (recording && options.record.empty() && shown >= 0 && shown != kept) {
        kept = shown;
        saved_match_setup::keepFinished(*recording, world.time().frameCount(), dataFolder);
      }
    }
    endRun(trace, false);
    const int windowed = window->finish();
    const bool recorded = finishRecording(recording, options, world);
    return traceWritten(traceStream, options.trace) && recorded && !starved ? windowed : 1;
  }
  // Headless, nothing is drawn: the run is its ticks, one after the other.
  const auto started = std::chrono::steady_clock::now();
  for (long f = 0; (options.frames == 0 || f < options.frames) && !stopRequested(); ++f) {
    world.tick(engine::World::kTickSeconds);
    crashIfAsked(options, world);
    keepPaceWithServices(options, world);
    if (options.live) showLive(trace, prefs.store(), f, started);
    if (replayStarved(options, world)) {
      endRun(trace, false);
      traceWritten(traceStream, options.trace);
      return 1;
    }
    if (world.quitRequested()) break;
    // A replay runs the recorded run's ticks, no more and no fewer.
    if (replay) continue;
    const long shown = trace.figures().resultFrame;
    // A full-screen ad opened over the result is closed, and its answers are in, before the run
    // ends.
    const bool adsSettled =
        !ads.presented() && ads.pendingAnswers() == 0 && world.mainThreadQueue().empty();
    if (options.headless && shown >= 0 &&
        static_cast<long>(world.time().frameCount()) - shown > kFramesAfterResult && adsSettled)
      break;
  }
  endRun(trace, options.live);
  const bool recorded = finishRecording(recording, options, world);
  return traceWritten(traceStream, options.trace) && recorded ? 0 : 1;
}
