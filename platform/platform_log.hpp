#pragma once

#include <spdlog/formatter.h>
#include <spdlog/logger.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

/// The platform log: the game's diagnostics as single lines, "[level] text", on standard error.
/// Text from outside (a settings value, a file name, an answer) may hold control characters; a
/// line shows them escaped ("\x1b", "\n"), so that none reaches the terminal as a command or
/// breaks the line.
/// Makes the "nutmeg" logger the default one on the first call and returns it on later calls,
/// so any part of the program may ask for it first. Standard error shows warnings and errors;
/// NUTMEG_LOG=info (or debug, trace, warn, error, critical, off) says how much it shows instead.
std::shared_ptr<spdlog::logger> installPlatformLog();

/// Also keeps the log at info level (or at NUTMEG_LOG's level when that shows more) in `file`,
/// begun anew at each launch with the previous launch's kept as `file` + ".1", and prints one
/// line on standard error saying where it goes. A `file` that is a link or not a regular file
/// is left alone and only standard error is used. An empty path only prints the line.
void keepPlatformLogIn(const std::filesystem::path& file);

/// A line that a run rewrites in place on standard output (the live clock and score). A log
/// line that comes while it shows does not break it: on a terminal the line is cleared, the log
/// line written, and the live line drawn again below; where standard output and standard error
/// go to one file the live line is ended first. `showLiveLine("")` forgets it.
void showLiveLine(const std::string& text);

/// A logger like the platform log's, for tests: log lines go to `err`, the live line to `out`
/// (which may be the same stream); `interleaved` says whether both reach one terminal or file.
std::shared_ptr<spdlog::logger> makeLiveLineLogger(std::FILE* out, std::FILE* err,
                                                   bool interleaved);
void showLiveLineOn(const std::shared_ptr<spdlog::logger>& logger, const std::string& text);
/// The formatter of those lines: "[level] text" with the text's control characters escaped.
std::unique_ptr<spdlog::formatter> makeLogFormatter();

}  // namespace platform
