#include "platform/platform_log.hpp"

#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

constexpr spdlog::level::level_enum kShownByDefault = spdlog::level::warn;
constexpr spdlog::level::level_enum kKeptInFile = spdlog::level::info;

// The level NUTMEG_LOG names, or nothing when it is unset, empty or not a level (said once).
std::optional<spdlog::level::level_enum> levelFromEnvironment(spdlog::logger& logger) {
  const char* wanted = std::getenv("NUTMEG_LOG");
  if (wanted == nullptr || *wanted == '\0') return std::nullopt;
  const spdlog::level::level_enum level = spdlog::level::from_str(wanted);
  // An unknown name reads as "off"; say so rather than go quiet.
  if (level == spdlog::level::off && std::string_view(wanted) != "off") {
    logger.warn("NUTMEG_LOG={}: not a log level (trace, debug, info, warn, error, critical, off)",
                wanted);
    return std::nullopt;
  }
  return level;
}

// Two streams of one terminal or one file: whether a log line lands where the live line is.
bool sameDestination(std::FILE* out, std::FILE* err) {
  if (out == err) return true;
  const int a = ::fileno(out);
  const int b = ::fileno(err);
  if (::isatty(a) == 1 && ::isatty(b) == 1) return true;
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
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

// Writes each line to `err`, stepping around the live line on `out` when both land in one place.
class LiveLineLog : public spdlog::sinks::base_sink<std::mutex> {
 public:
  LiveLineLog(std::FILE* out, std::FILE* err, bool interleaved)
      : out_(out), err_(err), interleaved_(interleaved), terminal_(::isatty(::fileno(out)) == 1) {}

  void show(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    live_ = text;
    if (text.empty()) return;
    std::fprintf(out_, "\r%s", text.c_str());
    std::fflush(out_);
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    const bool around = interleaved_ && !live_.empty();
    if (around) {
      // A terminal clears the line in place; a file keeps it as one finished line.
      std::fputs(terminal_ ? "\r\033[2K" : "\n", out_);
      std::fflush(out_);
    }
    std::fwrite(line.data(), 1, line.size(), err_);
    std::fflush(err_);
    if (around) {
      std::fprintf(out_, "\r%s", live_.c_str());
      std::fflush(out_);
    }
  }
  void flush_() override { std::fflush(err_); }

 private:
  std::FILE* out_;
  std::FILE* err_;
  bool interleaved_;
  bool terminal_;
  std::string live_;
};

namespace {

LiveLineLog* liveLineOf(const std::shared_ptr<spdlog::logger>& logger) {
  if (logger == nullptr || logger->sinks().empty()) return nullptr;
  return dynamic_cast<LiveLineLog*>(logger->sinks().front().get());
}

}  // namespace

std::unique_ptr<spdlog::formatter> makeLogFormatter() {
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  formatter->add_flag<EscapedMessage>('*').set_pattern("[%l] %*");
  return formatter;
}

std::shared_ptr<spdlog::logger> makeLiveLineLogger(std::FILE* out, std::FILE* err,
                                                   bool interleaved) {
  auto sink = std::make_shared<LiveLineLog>(out, err, interleaved);
  sink->set_formatter(makeLogFormatter());
  return std::make_shared<spdlog::logger>("nutmeg", sink);
}

void showLiveLineOn(const std::shared_ptr<spdlog::logger>& logger, const std::string& text) {
  if (LiveLineLog* live = liveLineOf(logger)) live->show(text);
}

std::shared_ptr<spdlog::logger> installPlatformLog() {
  std::shared_ptr<spdlog::logger> logger = spdlog::get("nutmeg");
  if (logger == nullptr) {
    logger = makeLiveLineLogger(stdout, stderr, sameDestination(stdout, stderr));
    spdlog::register_logger(logger);
    const std::optional<spdlog::level::level_enum> wanted = levelFromEnvironment(*logger);
    const spdlog::level::level_enum shown = wanted.value_or(kShownByDefault);
    logger->sinks().front()->set_level(shown);
    logger->set_level(shown);
  }
  spdlog::set_default_logger(logger);
  return logger;
}

void keepPlatformLogIn(const std::filesystem::path& file) {
  std::shared_ptr<spdlog::logger> logger = installPlatformLog();
  const spdlog::level::level_enum shown = logger->sinks().front()->level();
  const bool showsAll = shown <= kKeptInFile;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(file, ec);
  const bool usable = !file.empty() && (status.type() == std::filesystem::file_type::not_found ||
                                        status.type() == std::filesystem::file_type::regular);
  if (!file.empty() && !usable) {
    logger->warn("{}: not a regular file; the log is kept on standard error only", file.string());
  }
  if (usable) {
    std::filesystem::rename(file, file.string() + ".1", ec);
    try {
      auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
      const spdlog::level::level_enum kept = std::min(shown, kKeptInFile);
      sink->set_level(kept);
      sink->set_formatter(makeLogFormatter());
      logger->sinks().push_back(sink);
      logger->set_level(kept);
      logger->flush_on(spdlog::level::trace);
    } catch (const spdlog::spdlog_ex& e) {
      logger->warn("{}: cannot keep the log there ({})", file.string(), e.what());
      return;
    }
  }
  if (showsAll) return;
  // Not a log line of its own level: a default run shows no warning it did not have.
  if (usable) {
    std::fprintf(stderr, "nutmeg: warnings and errors show here; the whole log is in %s\n",
                 file.c_str());
  } else {
    std::fprintf(stderr, "nutmeg: warnings and errors show here; NUTMEG_LOG=info shows the rest\n");
  }
}

void showLiveLine(const std::string& text) { showLiveLineOn(installPlatformLog(), text); }

}  // namespace platform
