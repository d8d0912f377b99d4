#include "platform/platform_log.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
  return text;
}

// A log line that comes while the live clock shows lands on a line of its own, and the live line
// is drawn again after it; where the two streams go apart, neither is touched by the other.
TEST(PlatformLog, LogLinesNeverBreakTheLiveLine) {
  struct Case {
    const char* what;
    bool oneFile;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"one file for both", true,
       "\r  03:20   Chile 0 - 0 Brazil\n[warning] det\n\r  03:20   Chile 0 - 0 Brazil\r  03:21   "
       "Chile 1 - 0 Brazil\n[info] two\n\r  03:21   Chile 1 - 0 Brazil",
       nullptr},
      {"apart", false, "\r  03:20   Chile 0 - 0 Brazil\r  03:21   Chile 1 - 0 Brazil",
       "[warning] det\n[info] two\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* out = std::tmpfile();
    std::FILE* err = c.oneFile ? out : std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    auto logger = platform::makeLiveLineLogger(out, err, c.oneFile);
    logger->set_level(spdlog::level::info);
    platform::showLiveLineOn(logger, "  03:20   Chile 0 - 0 Brazil");
    logger->warn("det");
    platform::showLiveLineOn(logger, "  03:21   Chile 1 - 0 Brazil");
    logger->info("two");
    platform::showLiveLineOn(logger, "");
    logger->info("after");
    if (c.oneFile) {
      EXPECT_EQ(contents(out), std::string(c.out) + "[info] after\n");
    } else {
      EXPECT_EQ(contents(out), c.out);
      EXPECT_EQ(contents(err), std::string(c.err) + "[info] after\n");
      std::fclose(err);
    }
    std::fclose(out);
  }
}

}  // namespace
