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

#include "app/stop_signal.hpp"
#include "app/windowed_runner.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "frontend/constants.hpp"
#include "frontend/scene_error_screen.hpp"
#include "game/game_systems.hpp"
#include "match/match_trace.hpp"
#include "match/preference_keys.hpp"
#include "match/team_list.hpp"
#include "monetisation/ad_trace.hpp"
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

// A headless run that a person watches: paced to the wall clock, with the clock and the score
// rewritten in place on one terminal line.
void showLive(const MatchTrace& trace, engine::PreferenceStore& store, long frame, double frameTime,
              std::chrono::steady_clock::time_point started) {
  std::this_thread::sleep_until(started + std::chrono::duration<double>(frameTime * (frame + 1)));
  if (frame % 15 != 0) return;
  const MatchFigures& f = trace.figures();
  const std::string_view home = countryOf(store, Constants::SELECTED_TEAM_PLAYER_ID);
  const std::string_view away = countryOf(store, Constants::SELECTED_TEAM_OPPONENT_ID);
  std::printf("\r  %02d:%02d   %.*s %d - %d %.*s  ", f.minute, f.second,
              static_cast<int>(home.size()), home.data(), f.score[0], f.score[1],
              static_cast<int>(away.size()), away.data());
  std::fflush(stdout);
}

// Finishes the trace and prints the closing line on a line of its own: after the live line, or
// after the "^C" that the terminal echoed when Ctrl-C stopped the run.
void endRun(MatchTrace& trace, bool live) {
  trace.finish();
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
// time, so that the answer lands in the frame it would for a player (the boot's remote switches
// before the splash asks for banners). Offline, nothing is awaited and nothing waits.
void keepPaceWithServices(const Options& options, engine::World& world) {
  if (options.live) return;
  platform::OnlineServices* services = platform::OnlineServices::find(world);
  if (services != nullptr && services->awaitingAnswer())
    std::this_thread::sleep_for(std::chrono::duration<double>(options.frameTime));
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

}  // namespace

int runGame(const Options& given) {
  platform::installPlatformLog();
  installStopSignals();
  Options options = given;
  if (auto conflict = WindowedRunner::prepareOptions(options)) {
    std::fprintf(stderr, "nutmeg: %s\n", conflict->c_str());
    return 2;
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
  spdlog::info("seed {}", seed);

  const std::filesystem::path assets = assetRoot(options);
  GameSystemsOptions game;
  game.assets = assets;
  game.prefs = options.prefs.empty() ? engine::PreferenceStore::defaultPath()
                                     : std::filesystem::path(options.prefs);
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
  game.home = options.home;
  game.away = options.away;
  platform::SimulatedAdNetwork* network = nullptr;
  game.afterStore = [&](engine::World& w, const GameSystems& systems) {
    systems.trace.setPositionInterval(options.tracePositions);
    engine::PreferenceStore& store = systems.prefs.store();
    // Beside the store: the analytics queue and crash reports. A store kept in memory (asked
    // for, or because its file cannot be used, such as a folder given as --prefs) keeps them in
    // memory too (no crash reports then), and makes nothing beside its file.
    const std::filesystem::path& storeFile = store.file();
    const std::filesystem::path dataFolder =
        storeFile == ":memory:" || !store.persistent() ? std::filesystem::path()
        : storeFile.has_parent_path()                  ? storeFile.parent_path()
                                                       : std::filesystem::path(".");
    platform::OnlineServices::install(w, store, platform::services().settings->services, dataFolder,
                                      platform::programBuildId(NUTMEG_VERSION));
    // The ad network answers from its own thread in a window; headless, in step with the frames.
    platform::AdNetworkSettings adSettings = platform::services().settings->adNetwork;
    adSettings.applyEnvironment();
    network = &platform::SimulatedAdNetwork::install(w, adSettings, !options.headless);
    platform::LocalConsentInformation::install(w, adSettings.consentRegion);
    traceAdEvents(*network, systems.trace);
  };
  const GameSystems systems = installGameSystems(world, std::move(game));
  MatchTrace& trace = systems.trace;
  engine::PreferenceService& prefs = systems.prefs;
  platform::SimulatedAdNetwork& ads = *network;
  if (window && !window->attach(world)) return 1;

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
    while (!stopRequested() && window->frame(world)) {
      crashIfAsked(options, world);
    }
    endRun(trace, false);
    const int windowed = window->finish();
    return traceWritten(traceStream, options.trace) ? windowed : 1;
  }
  const float dt = static_cast<float>(options.frameTime);
  const auto started = std::chrono::steady_clock::now();
  for (long f = 0; (options.frames == 0 || f < options.frames) && !stopRequested(); ++f) {
    world.frame(dt);
    crashIfAsked(options, world);
    keepPaceWithServices(options, world);
    if (options.live) showLive(trace, prefs.store(), f, options.frameTime, started);
    if (world.quitRequested()) break;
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
  return traceWritten(traceStream, options.trace) ? 0 : 1;
}
