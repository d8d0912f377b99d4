#pragma once

#include <spdlog/logger.h>

#include <memory>

namespace platform {

/// The platform log: the game's diagnostics as single lines, "[level] text", on standard error.
/// Makes the "nutmeg" logger the default one on the first call and returns it on later calls,
/// so any part of the program may ask for it first.
std::shared_ptr<spdlog::logger> installPlatformLog();

}  // namespace platform
