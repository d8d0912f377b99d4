// A glTF model (JSON or binary), with the game's buffers beside it: its meshes, skins and the
// animations a clip set takes from it.
#include <cstring>

#include "engine/animation/clip_set.hpp"
#include "engine/resources/gltf_document.hpp"
#include "engine/resources/resource_error.hpp"
#include "engine/resources/resources.hpp"
#include "fuzz/fuzz_files.hpp"

// Reads the input as meshes, skeletons and a document, then feeds the animation names it finds
// into a generated clip set, so the clip loader is run on the same model.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzzing::copyFiles("assets/models", ".bin", "models");
    return true;
  }();
  (void)ready;
  // A binary glTF file begins with the four bytes "glTF"; they decide the extension. The size test
  // comes first so that memcmp stays inside the input.
  const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  std::error_code ec;
  // The work folder outlives a single input, so a file left under the other extension has to go;
  // otherwise "models/fuzzed" could name two files. The error code keeps a failed removal from
  // throwing.
  std::filesystem::remove(
      fuzzing::workFolder() / (binary ? "models/fuzzed.gltf" : "models/fuzzed.glb"), ec);
  fuzzing::writeFile(binary ? "models/fuzzed.glb" : "models/fuzzed.gltf", data, size);

  engine::Resources resources(fuzzing::workFolder());
  engine::registerClipSetLoader(resources);
  try {
    resources.loadAll<engine::Mesh>("models/fuzzed");
    resources.loadAll<engine::Skeleton>("models/fuzzed");
    const engine::GltfDocument* doc = resources.load<engine::GltfDocument>("models/fuzzed");
    if (doc == nullptr || doc->model().animations.empty()) return 0;
    nlohmann::json clips = nlohmann::json::array();
    for (const auto& anim : doc->model().animations) {
      // At most eight animations are taken, which bounds the work for one input.
      if (clips.size() == 8) break;
      clips.push_back({{"name", anim.name}, {"length", 1.0}, {"loop", true}});
    }
    // The set names the model just loaded, so its clips refer to animations that model really
    // lists.
    fuzzing::writeFile("animations/from_model.clips.json",
                       nlohmann::json{{"model", "models/fuzzed"}, {"clips", clips}}.dump());
    resources.load<engine::ClipSet>("animations/from_model");
  } catch (const engine::ResourceError&) {
  }
  return 0;
}
