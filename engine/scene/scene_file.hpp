#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

namespace engine {

/// Reads one scene, prefab or build-list file. Keys keep the order they are written in, and
/// comments are allowed. Throws SceneError naming the file when it is missing, unreadable or
/// not valid JSON (with the line and column of the fault).
nlohmann::ordered_json readSceneFile(const std::filesystem::path& file);

}  // namespace engine
