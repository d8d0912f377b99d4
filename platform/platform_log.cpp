#include "platform/platform_log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace platform {

std::shared_ptr<spdlog::logger> installPlatformLog() {
  std::shared_ptr<spdlog::logger> logger = spdlog::get("nutmeg");
  if (logger == nullptr) {
    logger = spdlog::stderr_color_mt("nutmeg");
    logger->set_pattern("[%l] %v");
  }
  spdlog::set_default_logger(logger);
  return logger;
}

}  // namespace platform
