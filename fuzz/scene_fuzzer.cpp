// A scene file as the loader reads it, with the test fixtures' prefabs beside it and the
// test components (fields of every kind) registered.
#include "engine/core/world.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "fuzz/fuzz_files.hpp"
#include "tests/engine/scene_test_support.hpp"

namespace {

engine::ComponentRegistry& registry() {
  static engine::ComponentRegistry r = [] {
    engine::ComponentRegistry out;
    scenetest::registerTestComponents(out);
    fuzzing::copyFiles("tests/data/scenes/prefabs", ".json", "prefabs");
    std::filesystem::create_directories(fuzzing::workFolder() / "elsewhere");
    return out;
  }();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::ComponentRegistry& components = registry();
  const auto file = fuzzing::writeFile("scenes/fuzzed.json", data, size);
  engine::World world;
  // Scenes that ask for another scene find none there, so they cannot ask for themselves.
  engine::SceneManager::install(world, components, fuzzing::workFolder() / "elsewhere");
  engine::SceneLoader loader(world, components, fuzzing::workFolder() / "prefabs");
  try {
    loader.load(file);
  } catch (const engine::SceneError&) {
    return 0;
  }
  world.frame(1.0f / 60.0f);
  world.frame(1.0f / 60.0f);
  return 0;
}
