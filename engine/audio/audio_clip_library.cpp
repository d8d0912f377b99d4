/*
 * Looks a path up among the stored clips first and then as a file under the root, and passes what
 * it loads to add(), so that the next load() of that path reads no file.
 */
#include "engine/audio/audio_clip_library.hpp"

#include <stdexcept>

#include "engine/audio/audio_clip_loader.hpp"

namespace engine {

namespace {

// Compares whole path elements: "Sounds/../x" is refused, while "Sounds/a..b" passes. An empty
// path counts as leaving the root too.
bool leavesRoot(const std::filesystem::path& p) {
  if (p.empty() || p.is_absolute() || p.has_root_name()) return true;
  for (const auto& part : p) {
    if (part == "..") return true;
  }
  return false;
}

}  // namespace

AudioClip* AudioClipLibrary::load(std::string_view path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second.get();
  const std::filesystem::path relative(path);
  if (leavesRoot(relative)) {
    throw std::runtime_error("sound path '" + std::string(path) +
                             "' is not a path under the asset root");
  }
  for (const char* ext : kAudioClipExtensions) {
    std::filesystem::path file = root_ / relative;
    // The extension is appended, not replaced, so a dot in the name survives: "Sounds/step1.5"
    // becomes "Sounds/step1.5.wav".
    file += std::string(".") + ext;
    // With an error code the check does not throw; a path that cannot be examined counts as no
    // file there.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    return add(std::string(path), loadAudioClip(file));
  }
  // Nothing is stored for a miss, so a file that appears later is found by the next call.
  return nullptr;
}

AudioClip* AudioClipLibrary::add(std::string path, std::unique_ptr<AudioClip> clip) {
  auto& slot = clips_[std::move(path)];
  // A clip already handed out may still be playing or held by a source: it is kept alive.
  if (slot) replaced_.push_back(std::move(slot));
  slot = std::move(clip);
  return slot.get();
}

}  // namespace engine
