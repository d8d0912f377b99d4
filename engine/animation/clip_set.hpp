#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.hpp"

namespace engine {

class Resources;

/// The clips one kind of animated object can play, by name (the footballer's "rest", "pass",
/// ...). Read from a `.clips.json` file (docs/clip-format.md) through Resources, or built in code.
/// Immutable once built.
class ClipSet {
 public:
  /// Throws std::invalid_argument when two clips share a name.
  ClipSet(std::string name, std::vector<AnimationClip> clips);

  const std::string& name() const { return name_; }
  const std::vector<AnimationClip>& clips() const { return clips_; }
  /// -1 when there is no clip of that name.
  int indexOf(std::string_view clip) const;
  const AnimationClip* find(std::string_view clip) const;

  /// Reads a clip set file; bone tracks come from the model it names when a clip has none
  /// inline. Throws ResourceError naming the file and field.
  static std::unique_ptr<ClipSet> fromFile(const std::filesystem::path& file, Resources& resources);

 private:
  std::string name_;
  std::vector<AnimationClip> clips_;
};

/// Lets `resources` load ClipSet by path (files ending in ".clips.json").
void registerClipSetLoader(Resources& resources);

}  // namespace engine
