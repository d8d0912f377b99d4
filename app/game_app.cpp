#include "app/game_app.hpp"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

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
#include "platform/platform_log.hpp"

namespace {

// Frames a headless match keeps running after full time has shown the result, so that the
// menu's own first frames (and the store writes that repeat) happen before the run ends.
constexpr long kFramesAfterResult = 5;

// A headless run that a person watches: paced to the wall clock, with the clock and the score
// rewritten in place on one terminal line.
void showLive(const MatchTrace& trace, long frame, double frameTime,
              std::chrono::steady_clock::time_point started) {
  std::this_thread::sleep_until(started + std::chrono::duration<double>(frameTime * (frame + 1)));
  if (frame % 15 != 0) return;
  const MatchFigures& f = trace.figures();
  std::printf("\r  %02d:%02d   local %d - %d visiting  ", f.minute, f.second, f.score[0],
              f.score[1]);
  std::fflush(stdout);
}

std::filesystem::path assetRoot(const Options& options) {
  if (!options.assets.empty()) return options.assets;
  if (const char* env = std::getenv("NUTMEG_ASSETS"); env != nullptr && *env != '\0') return env;
  return NUTMEG_ASSET_DIR;
}

// The teams a match started from the command line plays when nothing chose them: the ones the
// selection screens show first, so the two sides never wear the same kit and flag.
constexpr int kDefaultHome = 0;
constexpr int kDefaultAway = 2;

void storeTeam(engine::PreferenceStore& store, const char* idKey, const char* nameKey, int id) {
  const TeamEntry* team = findTeam(id);
  store.setInt(idKey, team->id);
  store.setString(nameKey, team->name);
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

}  // namespace

int runGame(const Options& given) {
  platform::installPlatformLog();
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
  if (!options.trace.empty()) {
    auto file = std::make_unique<std::ofstream>(options.trace, std::ios::binary | std::ios::trunc);
    if (!*file) {
      std::fprintf(stderr, "%s: cannot open the trace file for writing\n", options.trace.c_str());
      return 1;
    }
    game.trace = std::move(file);
  }
  game.transformTime = options.transformTime;
  game.autoplay = options.autoplay;
  game.home = options.home;
  game.away = options.away;
  const GameSystems systems = installGameSystems(world, std::move(game));
  MatchTrace& trace = systems.trace;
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
  storeTeams(systems.prefs.store(), options);
  scene_error_screen::install(world);
  const bool loaded = options.scene.empty() ? scenes->loadSceneNow(0, &error)
                                            : scenes->loadSceneNow(options.scene, &error);
  if (!loaded) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  if (window) {
    while (window->frame(world)) {
    }
    trace.finish();
    std::printf("%s\n", trace.closingLine().c_str());
    return window->finish();
  }
  const float dt = static_cast<float>(options.frameTime);
  const auto started = std::chrono::steady_clock::now();
  for (long f = 0; options.frames == 0 || f < options.frames; ++f) {
    world.frame(dt);
    if (options.live) showLive(trace, f, options.frameTime, started);
    if (world.quitRequested()) break;
    const long shown = trace.figures().resultFrame;
    if (options.headless && shown >= 0 &&
        static_cast<long>(world.time().frameCount()) - shown > kFramesAfterResult)
      break;
  }
  trace.finish();
  if (options.live) std::printf("\n");
  std::printf("%s\n", trace.closingLine().c_str());
  return 0;
}
