#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace apptest {

// The user's own settings file must not steer the runs: an empty config folder of the test's.
class OwnConfig {
 public:
  explicit OwnConfig(const std::filesystem::path& dir) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  ~OwnConfig() {
    if (previous_.empty()) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else {
      ::setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    }
  }

 private:
  std::string previous_;
};

}  // namespace apptest
