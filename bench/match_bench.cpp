#include <benchmark/benchmark.h>

#include <string>

#include "match/autoplay.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_trace.hpp"
#include "tests/match/scene_world.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// One frame of a match in open play: 20 field players, 2 goalkeepers, the ball and the physics,
// with the built-in player steering the local side (1) or with nobody at the controls (0).
void BM_MatchFrame(benchmark::State& state) {
  match_test::SceneWorld scene(true, 7);
  if (!scene.load()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  // Into open play first: the built-in player takes the kick-off.
  for (int i = 0; i < 600; ++i) scene.world.frame(kDt);
  Autoplay::of(scene.world)->active = state.range(0) != 0;
  for (auto _ : state) scene.world.frame(kDt);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole match headless with the built-in player, from loading the scene to the result.
void BM_WholeMatch(benchmark::State& state) {
  long frames = 0;
  std::uint64_t seed = 0;
  for (auto _ : state) {
    match_test::SceneWorld scene(true, ++seed);
    if (!scene.load()) {
      state.SkipWithError(scene.error.c_str());
      return;
    }
    while (scene.trace->figures().resultFrame < 0 && frames < 10'000'000) {
      scene.world.frame(kDt);
      ++frames;
    }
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
    match_test::SceneWorld scene(true, 1);
    if (!scene.load()) {
      state.SkipWithError(scene.error.c_str());
      return;
    }
    scene.world.frame(kDt);
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
