#pragma once

#include <spdlog/formatter.h>
#include <spdlog/logger.h>

#include <memory>

namespace platform {

/// The platform log: the game's diagnostics as single lines, "[level] text", on standard error.
/// Text from outside (a settings value, a file name, an answer) may hold control characters; a
/// line shows them escaped ("\x1b", "\n"), so that none reaches the terminal as a command or
/// breaks the line.
/// Makes the "nutmeg" logger the default one on the first call and returns it on later calls,
/// so any part of the program may ask for it first.
std::shared_ptr<spdlog::logger> installPlatformLog();

/// The formatter of those lines: "[level] text" with the text's control characters escaped.
std::unique_ptr<spdlog::formatter> makeLogFormatter();

}  // namespace platform
