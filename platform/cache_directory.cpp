/*
 * Builds the cache path from the environment and writes files so that a name holds either its old
 * bytes or the complete new ones. writeFileInto does the work in a fixed order: check the name,
 * make the folder, fill a temporary, rename it over the target. A failure at any of these steps is
 * logged and returns nothing.
 */
#include "platform/cache_directory.hpp"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace platform {

std::filesystem::path cacheDirectoryFrom(const char* xdgCacheHome, const char* home) {
  // An empty value is not absolute either, so it falls through to the home folder just as null
  // does.
  if (xdgCacheHome != nullptr && std::filesystem::path(xdgCacheHome).is_absolute()) {
    return std::filesystem::path(xdgCacheHome) / "nutmeg";
  }
  // With neither variable usable the result is "./.cache/nutmeg", relative to the working
  // directory.
  return std::filesystem::path(home != nullptr && *home != '\0' ? home : ".") / ".cache" / "nutmeg";
}

std::filesystem::path cacheDirectory() {
  return cacheDirectoryFrom(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

std::optional<std::filesystem::path> writeFileInto(const std::filesystem::path& folder,
                                                   std::string_view name,
                                                   std::span<const unsigned char> bytes) {
  const std::filesystem::path file(name);
  if (name.empty() || file.has_parent_path() || name == "." || name == "..") {
    spdlog::error("Refusing to write cache file '{}': not a plain file name", name);
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    spdlog::error("Cannot create the folder {}: {}", folder.string(), ec.message());
    return std::nullopt;
  }
  const std::filesystem::path target = folder / file;
  std::filesystem::path temporary = target;
  // In the target's own folder, so the rename stays within one filesystem.
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, because the last buffered bytes may be written only there; a failed open
    // shows up here too.
    if (!out) {
      spdlog::error("Cannot write {}", temporary.string());
      std::filesystem::remove(temporary, ec);
      return std::nullopt;
    }
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    spdlog::error("Cannot replace {}: {}", target.string(), ec.message());
    std::filesystem::remove(temporary, ec);
    return std::nullopt;
  }
  return target;
}

std::optional<std::filesystem::path> writeCacheFile(std::string_view name,
                                                    std::span<const unsigned char> bytes) {
  return writeFileInto(cacheDirectory(), name, bytes);
}

}  // namespace platform
