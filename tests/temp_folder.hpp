#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

/// Makes a new folder under the system's temporary folder, named `prefix` and six random
/// characters (mkdtemp), readable only by the user who runs the test. No two tests, processes or
/// users ever share one, so a folder that another user's run left behind never gets in the way.
inline std::filesystem::path makeUniqueFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error(pattern + ": cannot create a temporary folder (" +
                             std::strerror(errno) + ")");
  }
  return pattern;
}

/// A folder of one test's own (see makeUniqueFolder), removed with everything in it when the
/// object goes.
struct TempFolder {
  std::filesystem::path path;

  explicit TempFolder(const std::string& prefix = "nutmeg-test") : path(makeUniqueFolder(prefix)) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace test_support
