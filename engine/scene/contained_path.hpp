#pragma once

#include <filesystem>

namespace engine {

/// True when `file`, with every `..` and symbolic link resolved, lies inside `folder`. Paths a
/// data file names (includes, prefabs, scene names) must pass this against the asset folder.
bool isInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace engine
