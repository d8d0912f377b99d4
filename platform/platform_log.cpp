#include "platform/platform_log.hpp"

#include <spdlog/pattern_formatter.h>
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

// The message with every control character but the tab written as an escape: "\n", "\r",
// "\x1b".
class EscapedMessage : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&,
              spdlog::memory_buf_t& dest) override {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : msg.payload) {
      const auto u = static_cast<unsigned char>(c);
      if ((u >= 0x20 && u != 0x7f) || c == '\t') {
        dest.push_back(c);
      } else if (c == '\n' || c == '\r') {
        dest.push_back('\\');
        dest.push_back(c == '\n' ? 'n' : 'r');
      } else {
        const char escape[] = {'\\', 'x', kHex[u >> 4], kHex[u & 0xf]};
        dest.append(escape, escape + sizeof escape);
      }
    }
  }
  std::unique_ptr<custom_flag_formatter> clone() const override {
    return std::make_unique<EscapedMessage>();
  }
};

}  // namespace

std::unique_ptr<spdlog::formatter> makeLogFormatter() {
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  formatter->add_flag<EscapedMessage>('*').set_pattern("[%l] %*");
  return formatter;
}

std::shared_ptr<spdlog::logger> installPlatformLog() {
  std::shared_ptr<spdlog::logger> logger = spdlog::get("nutmeg");
  if (logger == nullptr) {
    logger = spdlog::stderr_color_mt("nutmeg");
    logger->set_formatter(makeLogFormatter());
    setLevelFromEnvironment(*logger);
  }
  spdlog::set_default_logger(logger);
  return logger;
}

}  // namespace platform
