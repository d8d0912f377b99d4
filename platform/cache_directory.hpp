#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

/// The game's folder for files it can always make again (the shared screenshot):
/// `$XDG_CACHE_HOME/nutmeg`, or `~/.cache/nutmeg` when that is unset or not absolute.
std::filesystem::path cacheDirectory();
/// The same rule over given values (either may be null), for callers that are not the process.
std::filesystem::path cacheDirectoryFrom(const char* xdgCacheHome, const char* home);

/// Writes `bytes` to `name` in the cache folder, creating the folder, replacing an older file
/// at once (written beside it, then renamed, so a reader never sees half a file). `name` is a
/// plain file name; one with a folder part is refused. Returns the file's path, or nothing
/// (logged, naming the file) when it could not be written.
std::optional<std::filesystem::path> writeCacheFile(std::string_view name,
                                                    std::span<const unsigned char> bytes);
/// As above, into the given folder.
std::optional<std::filesystem::path> writeFileInto(const std::filesystem::path& folder,
                                                   std::string_view name,
                                                   std::span<const unsigned char> bytes);

}  // namespace platform
