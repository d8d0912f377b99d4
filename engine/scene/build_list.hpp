#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The game's scenes in build positions, read from a file {"scenes": ["first", "second", ...]}.
/// Position 0 is the scene the game boots into; some transitions load by position.
class BuildList {
 public:
  BuildList() = default;
  /// Names must be unique and non-empty; throws SceneError otherwise.
  explicit BuildList(std::vector<std::string> names, const std::string& file = "");

  /// Throws SceneError naming the file and the entry at fault.
  static BuildList read(const std::filesystem::path& file);

  int count() const { return static_cast<int>(names_.size()); }
  /// Empty when the position is out of range.
  const std::string& nameAt(int position) const;
  /// -1 when the scene is not listed.
  int positionOf(std::string_view name) const;

 private:
  std::vector<std::string> names_;
};

}  // namespace engine
