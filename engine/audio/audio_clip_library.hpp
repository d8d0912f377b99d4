#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace engine {

/// Sound clips by path under an asset root, each loaded once and kept for the library's life
/// (so the pointers handed out stay valid). A path is written without extension
/// ("Sounds/whistle"); "wav" and then "ogg" are tried. Clips built in code can be stored under
/// a path too, and hide a file of the same path.
class AudioClipLibrary {
 public:
  explicit AudioClipLibrary(std::filesystem::path root = {}) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  void setRoot(std::filesystem::path root) { root_ = std::move(root); }

  /// The clip under `path`, or null when no file is there. Throws std::runtime_error naming the
  /// path when it leaves the asset root, and the file when it cannot be used.
  AudioClip* load(std::string_view path);
  /// Stores a clip under `path`; a clip stored there before stays alive for its holders.
  AudioClip* add(std::string path, std::unique_ptr<AudioClip> clip);

 private:
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
  std::vector<std::unique_ptr<AudioClip>> replaced_;
};

}  // namespace engine
