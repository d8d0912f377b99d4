// A clip set file, with the footballer model it may take tracks from; each clip read is
// sampled across its length.
#include "engine/animation/clip_set.hpp"
#include "engine/resources/resource_error.hpp"
#include "engine/resources/resources.hpp"
#include "fuzz/fuzz_files.hpp"

// Loads the input through a Resources made for this call, so no loaded set carries over from the
// input before. ResourceError is the accepted answer to a bad file; any other exception escapes to
// the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static initialiser copies the models once per process, not once per input.
  static const bool ready = [] {
    fuzzing::copyFiles("assets/models", ".bin", "models");
    fuzzing::copyFiles("assets/models", ".gltf", "models");
    return true;
  }();
  (void)ready;
  fuzzing::writeFile("animations/fuzzed.clips.json", data, size);
  engine::Resources resources(fuzzing::workFolder());
  engine::registerClipSetLoader(resources);
  try {
    const engine::ClipSet* set = resources.load<engine::ClipSet>("animations/fuzzed");
    if (set == nullptr) return 0;
    for (const auto& clip : set->clips()) {
      // Starts before zero and runs past the end, so sampleTime also gets times outside the clip.
      // The 0.01 keeps the step above zero for a zero-length clip, and 100 s caps very long ones.
      // A 2 s clip steps by 0.51 s.
      for (float t = -0.5f; t < clip.length() * 2.0f && t < 100.0f;
           t += clip.length() / 4.0f + 0.01f) {
        const float at = clip.sampleTime(t);
        for (const auto& track : clip.tracks()) {
          if (!track.translation.empty()) (void)track.translation.sample(at);
          if (!track.rotation.empty()) (void)track.rotation.sample(at);
          if (!track.scale.empty()) (void)track.scale.sample(at);
        }
      }
      (void)set->indexOf(clip.name());
    }
  } catch (const engine::ResourceError&) {
  }
  return 0;
}
