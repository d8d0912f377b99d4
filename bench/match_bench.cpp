#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "match/autoplay.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_trace.hpp"
#include "tests/match/scene_world.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::filesystem::path benchPrefs(const char* name) {
  auto p = std::filesystem::temp_directory_path() /
           (std::string("nutmeg_bench_") + name + "_" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(p);
  return p;
}

// One frame of a match in open play: 20 field players, 2 goalkeepers, the ball and the physics,
// with the built-in player steering the local side (1) or with nobody at the controls (0).
void BM_MatchFrame(benchmark::State& state) {
  const auto prefs = benchPrefs("frame");
  match_test::SceneWorld scene(prefs, true, 7);
  if (!scene.load()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  // Into open play first: the built-in player takes the kick-off.
  for (int i = 0; i < 600; ++i) scene.world.frame(kDt);
  Autoplay::of(scene.world)->active = state.range(0) != 0;
  for (auto _ : state) scene.world.frame(kDt);
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove(prefs);
}
BENCHMARK(BM_MatchFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole match headless with the built-in player, from loading the scene to the result.
void BM_WholeMatch(benchmark::State& state) {
  long frames = 0;
  std::uint64_t seed = 0;
  for (auto _ : state) {
    const auto prefs = benchPrefs("match");
    match_test::SceneWorld scene(prefs, true, ++seed);
    if (!scene.load()) {
      state.SkipWithError(scene.error.c_str());
      return;
    }
    while (scene.trace->figures().resultFrame < 0 && frames < 10'000'000) {
      scene.world.frame(kDt);
      ++frames;
    }
    std::filesystem::remove(prefs);
  }
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeMatch)->Iterations(3)->Unit(benchmark::kMillisecond);

// Start-up of a headless match: the systems, the match scene read from its files (models, images
// by their headers only, clips) and the first frame.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    // The store in memory, as the headless runs in the docs use it: no disk writes timed.
    match_test::SceneWorld scene(":memory:", true, 1);
    if (!scene.load()) {
      state.SkipWithError(scene.error.c_str());
      return;
    }
    scene.world.frame(kDt);
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
