#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// Makes `folder` and any missing parents, giving each folder it creates mode 0700 whatever the
/// umask: the game's own folders (the store's, the crash reports') are their owner's alone.
/// Folders that exist already are left as they are. False with `why` set when one cannot be
/// made, or `folder` is not a folder at the end.
bool makePrivateFolders(const std::filesystem::path& folder, std::string& why);

}  // namespace engine
