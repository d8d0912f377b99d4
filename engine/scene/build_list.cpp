/*
 * Keeps the ordered scene names and translates between a name and its position. read checks the
 * shape of the JSON, then leaves empty and repeated names to the constructor, passing the file
 * name along for its error messages.
 */
#include "engine/scene/build_list.hpp"

#include <algorithm>

#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_file.hpp"

namespace engine {

BuildList::BuildList(std::vector<std::string> names, const std::string& file)
    : names_(std::move(names)) {
  for (size_t i = 0; i < names_.size(); ++i) {
    const std::string field = "scenes[" + std::to_string(i) + "]";
    if (names_[i].empty()) throw SceneError(file, "", field, "empty scene name");
    // Only the entries before i are searched, so for a, b, a the error names scenes[2], the repeat
    // and not the first entry.
    if (std::find(names_.begin(), names_.begin() + static_cast<long>(i), names_[i]) !=
        names_.begin() + static_cast<long>(i)) {
      throw SceneError(file, "", field, "scene '" + names_[i] + "' is listed twice");
    }
  }
}

BuildList BuildList::read(const std::filesystem::path& file) {
  const std::string name = file.string();
  const nlohmann::ordered_json doc = readSceneFile(file);
  if (!doc.is_object()) throw SceneError(name, "", "", "expected {\"scenes\": [...]}");
  // Unknown keys are looked for first, so a misspelt key is reported by its own name and not as a
  // missing array.
  for (const auto& [key, value] : doc.items()) {
    if (key != "scenes") throw SceneError(name, "", key, "unknown key (expected: scenes)");
  }
  const auto it = doc.find("scenes");
  if (it == doc.end() || !it->is_array()) {
    throw SceneError(name, "", "scenes", "expected an array of scene names");
  }
  std::vector<std::string> names;
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_string()) {
      throw SceneError(name, "", "scenes[" + std::to_string(i) + "]", "expected a scene name");
    }
    names.push_back((*it)[i].get<std::string>());
  }
  return BuildList(std::move(names), name);
}

const std::string& BuildList::nameAt(int position) const {
  // Static, so the returned reference outlives the call. The constructor rejects empty names, so
  // an empty result can only mean a bad position.
  static const std::string none;
  if (position < 0 || position >= count()) return none;
  return names_[static_cast<size_t>(position)];
}

int BuildList::positionOf(std::string_view name) const {
  const auto it = std::find(names_.begin(), names_.end(), name);
  return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

}  // namespace engine
