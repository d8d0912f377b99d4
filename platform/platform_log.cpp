#include "platform/platform_log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// NUTMEG_LOG=debug (or trace, info, warn, error, critical, off) sets how much is logged.
void setLevelFromEnvironment(spdlog::logger& logger) {
  const char* wanted = std::getenv("NUTMEG_LOG");
  if (wanted == nullptr || *wanted == '\0') return;
  const spdlog::level::level_enum level = spdlog::level::from_str(wanted);
  // An unknown name reads as "off"; say so rather than go quiet.
  if (level == spdlog::level::off && std::string_view(wanted) != "off") {
    logger.warn("NUTMEG_LOG={}: not a log level (trace, debug, info, warn, error, critical, off)",
                wanted);
    return;
  }
  logger.set_level(level);
}

}  // namespace

std::shared_ptr<spdlog::logger> installPlatformLog() {
  std::shared_ptr<spdlog::logger> logger = spdlog::get("nutmeg");
  if (logger == nullptr) {
    logger = spdlog::stderr_color_mt("nutmeg");
    logger->set_pattern("[%l] %v");
    setLevelFromEnvironment(*logger);
  }
  spdlog::set_default_logger(logger);
  return logger;
}

}  // namespace platform
