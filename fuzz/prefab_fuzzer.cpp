// A prefab file, expanded by fixed scenes: alone, under a parent with field values written on
// the instance, and with an instance override.
#include "engine/core/world.hpp"
#include "engine/scene/scene_loader.hpp"
#include "fuzz/fuzz_files.hpp"
#include "tests/engine/scene_test_support.hpp"

namespace {

// These scenes refer to the prefab by the name "fuzzed", matching the prefabs/fuzzed.json that
// each input is written to. The first uses it twice in one scene, the second time under another
// name.
const char* const kScenes[] = {
    R"({"objects": [{"prefab": "fuzzed"}, {"prefab": "fuzzed", "name": "Again"}]})",
    R"({"objects": [{"name": "Holder", "children": [{"prefab": "fuzzed", "tag": "T", "active": false,
        "transform": {"position": [1, 2, 3]}, "fields": {"Probe": {"count": 3, "label": "x"}}}]}]})",
    R"({"objects": [{"prefab": "fuzzed", "overrides": {"Body": {"tag": "B", "components":
        [{"type": "Probe", "fields": {"target": "../Body"}}]}}}]})",
};

// The first call also copies the fixture prefabs and writes the scene files, so it has to come
// before any load; later calls return the same registry.
engine::ComponentRegistry& registry() {
  static engine::ComponentRegistry r = [] {
    engine::ComponentRegistry out;
    scenetest::registerTestComponents(out);
    fuzzing::copyFiles("tests/data/scenes/prefabs", ".json", "prefabs");
    for (size_t i = 0; i < std::size(kScenes); ++i) {
      fuzzing::writeFile("scenes/uses" + std::to_string(i) + ".json", kScenes[i]);
    }
    return out;
  }();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::ComponentRegistry& components = registry();
  fuzzing::writeFile("prefabs/fuzzed.json", data, size);
  for (size_t i = 0; i < std::size(kScenes); ++i) {
    // A new world for each scene keeps the objects of one expansion out of the next.
    engine::World world;
    engine::SceneLoader loader(world, components, fuzzing::workFolder() / "prefabs");
    // The try sits inside the loop, so a prefab refused in one scene is still tried in the others.
    // It covers the frame too, so a SceneError raised there is also accepted.
    try {
      loader.load(fuzzing::workFolder() / "scenes" / ("uses" + std::to_string(i) + ".json"));
      world.frame(1.0f / 60.0f);
    } catch (const engine::SceneError&) {
    }
  }
  return 0;
}
