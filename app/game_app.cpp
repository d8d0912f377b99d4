#include "app/game_app.hpp"

#include <chrono>
#include <cstdio>
#include <memory>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "app/windowed_runner.hpp"
#include "engine/core/world.hpp"

namespace {

void setUpLog() {
  auto logger = spdlog::stderr_color_mt("nutmeg");
  logger->set_pattern("[%l] %v");
  spdlog::set_default_logger(logger);
}

}  // namespace

int runGame(const Options& given) {
  setUpLog();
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
      options.seed ? *options.seed
                   : static_cast<std::uint64_t>(
                         std::chrono::steady_clock::now().time_since_epoch().count());
  world.random().reseed(seed);
  spdlog::info("seed {}", seed);
  if (window) {
    if (!window->attach(world)) return 1;
    while (window->frame(world)) {
    }
    return window->finish();
  }
  const float dt = static_cast<float>(options.frameTime);
  for (long f = 0; options.frames == 0 || f < options.frames; ++f) {
    world.frame(dt);
    if (world.quitRequested()) break;
    if (options.frames == 0) break;
  }
  return 0;
}
