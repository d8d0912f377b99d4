/*
 * Finds the game's cache folder from the environment and stores whole files in it. writeCacheFile
 * picks the folder and hands over to writeFileInto, which checks the name, prepares the folder,
 * fills a side file and renames it over the target. Failures are logged and give an empty result.
 */
#include "platform/cache_directory.hpp"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/safe_files.hpp"

namespace platform {

std::filesystem::path cacheDirectoryFrom(const char* xdgCacheHome, const char* home) {
  // An empty value is not absolute, so it falls through like an unset one. With home "/home/a" the
  // result is then "/home/a/.cache/nutmeg"; with no home it is relative to the working directory.
  if (xdgCacheHome != nullptr && std::filesystem::path(xdgCacheHome).is_absolute()) {
    return std::filesystem::path(xdgCacheHome) / "nutmeg";
  }
  return std::filesystem::path(home != nullptr && *home != '\0' ? home : ".") / ".cache" / "nutmeg";
}

std::filesystem::path cacheDirectory() {
  return cacheDirectoryFrom(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

std::optional<std::filesystem::path> writeFileInto(const std::filesystem::path& folder,
                                                   std::string_view name,
                                                   std::span<const unsigned char> bytes) {
  const std::filesystem::path file(name);
  // "." and ".." have no parent path, so they need their own test.
  if (name.empty() || file.has_parent_path() || name == "." || name == "..") {
    spdlog::error("Refusing to write cache file '{}': not a plain file name", name);
    return std::nullopt;
  }
  safe_files::Failure failure;
  if (!safe_files::makePrivateFolder(folder, failure)) {
    spdlog::error("Cannot use the folder {}: {}", folder.string(), failure.why);
    return std::nullopt;
  }
  const std::filesystem::path target = folder / file;
  std::filesystem::path temporary = target;
  // Appends without a separator: "shot.png" becomes "shot.png.partial" in the same folder, hence
  // on the file system where rename can replace the target in one step.
  temporary += ".partial";
  // A fresh file: a link left at the side name is replaced, never written through.
  const int fd = safe_files::createFresh(temporary, failure);
  bool written = fd >= 0;
  for (size_t at = 0; written && at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    // Interrupted before a byte was taken: try again from the same place. A short write only moves
    // `at` on, so 600 of 1000 bytes leaves 400 for the next round.
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    at += written ? static_cast<size_t>(n) : 0;
  }
  // close can report a write error that came late, so it counts before the rename.
  if (fd >= 0 && ::close(fd) != 0) written = false;
  std::error_code ec;
  if (!written) {
    spdlog::error("Cannot write {}{}", temporary.string(),
                  failure.failed() ? ": " + failure.why : std::string());
    std::filesystem::remove(temporary, ec);
    return std::nullopt;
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
