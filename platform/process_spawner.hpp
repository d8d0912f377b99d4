#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Starts a program with an argument vector; argv[0] is looked up on PATH. Returns whether the
/// program was started. No shell is involved, so every element reaches the program as one
/// argument exactly as it stands.
using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

/// Starts the program and does not wait for it; a watcher thread reaps it and logs a failing
/// exit status. Logs and returns false when it cannot be started.
bool spawnDetached(const std::vector<std::string>& argv);

/// Runs the program to its end and returns what it wrote to its standard output, or nothing
/// when it could not be started or did not exit with status 0.
std::optional<std::string> runAndCapture(const std::vector<std::string>& argv);

}  // namespace platform
