#include "protocol/wire.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/services_settings.hpp"

namespace {

using std::chrono::system_clock;

// Retry-After as a server may write it: seconds or an HTTP date, cut to a week, a past date as
// no wait, and anything else as no time named (the client then waits its default minute).
TEST(WireTest, RetryAfterIsSecondsOrAnHttpDateAndNeverMoreThanAWeek) {
  // Wed, 21 Oct 2026 07:28:00 GMT
  const system_clock::time_point now = system_clock::from_time_t(1792567680);
  struct Case {
    const char* header;
    std::optional<double> seconds;
  };
  const Case cases[] = {
      {"120", 120.0},
      {" 0 ", 0.0},
      {"99999999", ::protocol::kMaxRetryAfterSeconds},
      {"Wed, 21 Oct 2026 07:29:30 GMT", 90.0},
      {"Wed, 21 Oct 2026 07:00:00 GMT", 0.0},
      {"Sat, 21 Oct 2028 07:28:00 GMT", ::protocol::kMaxRetryAfterSeconds},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"soon", std::nullopt},
      {"Wed, 21 Oct 2026 07:29:30", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(::protocol::retryAfterSeconds(c.header, now), c.seconds);
  }
  EXPECT_EQ(::protocol::clampRetryAfter(1e12), ::protocol::kMaxRetryAfterSeconds);
  EXPECT_EQ(::protocol::clampRetryAfter(std::nan("")), std::nullopt);
}

// Ids from the OS's entropy are of the one shape and never repeat; ids made from a text are the
// same for the same text.
TEST(WireTest, IdsAreUuidsAndStableOnesFollowTheirText) {
  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = ::protocol::newUuid();
    ASSERT_TRUE(::protocol::isUuid(id)) << id;
    EXPECT_EQ(id[14], '4');
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 1000u);
  EXPECT_EQ(::protocol::stableUuid("a line"), ::protocol::stableUuid("a line"));
  EXPECT_NE(::protocol::stableUuid("a line"), ::protocol::stableUuid("a line."));
  EXPECT_TRUE(::protocol::isUuid(::protocol::stableUuid("")));
  for (const char* bad :
       {"", "5B0C3F1E-0C7A-4B7E-9D3C-1F0E2A4B6C8D", "5b0c3f1e0c7a4b7e9d3c1f0e2a4b6c8d",
        "5b0c3f1e-0c7a-4b7e-9d3c-1f0e2a4b6c8"})
    EXPECT_FALSE(::protocol::isUuid(bad)) << bad;
}

// What a crash report loses before it leaves the machine: every folder of every path, and
// nothing else.
TEST(WireTest, PathsLoseTheirFoldersAndNothingElseChanges) {
  struct Case {
    const char* text;
    const char* clean;
    const char* firstPath;
  };
  const Case cases[] = {
      {"/home/ana/nutmeg/build/nutmeg(+0x1f) [0x55]", "nutmeg(+0x1f) [0x55]",
       "/home/ana/nutmeg/build/nutmeg"},
      {"stack:\n/lib/x86_64-linux-gnu/libc.so.6(abort+0x1) [0x7f]\n",
       "stack:\nlibc.so.6(abort+0x1) [0x7f]\n", "/lib/x86_64-linux-gnu/libc.so.6"},
      {"opened '/home/ana/.local/share/nutmeg/prefs.db'", "opened 'prefs.db'",
       "/home/ana/.local/share/nutmeg/prefs.db"},
      {"nutmeg +0x1a2b\nlibc.so.6 +0x3d1f2\n? 0x7f12",
       "nutmeg +0x1a2b\nlibc.so.6 +0x3d1f2\n? 0x7f12", ""},
      {"a ratio 3/4 and http://x.org/y stay", "a ratio 3/4 and http://x.org/y stay", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(::protocol::withoutFolders(c.text), c.clean);
    EXPECT_EQ(::protocol::firstAbsolutePath(c.text), c.firstPath);
  }
}

// Nesting is counted on the raw text, brackets in strings and escaped quotes aside.
TEST(WireTest, NestingIsCountedBeforeAnythingIsParsed) {
  const auto nested = [](size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  struct Case {
    std::string text;
    bool within;
  };
  const Case cases[] = {
      {nested(256), true},
      {nested(257), false},
      {nested(100000), false},
      {R"({"a": ")" + std::string(1000, '[') + R"("})", true},
      {R"({"a": ""[[[[", "b": [[[]]]})", true},
      {"{\"a\": " + std::string(300, '{'), false},
      {"]]]]" + nested(256), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(::protocol::nestsWithin(c.text), c.within);
  }
  EXPECT_FALSE(::protocol::nestsWithin(nested(3), 2));
}

TEST(WireTest, PlainHttpOnlyToThisMachine) {
  for (const char* ok : {"https://services.example.org", "http://127.0.0.1:8080",
                         "http://localhost", "http://[::1]:9000/base"})
    EXPECT_TRUE(platform::isSecureEnough(ok)) << ok;
  for (const char* bad : {"http://services.example.org", "http://127.0.0.1.example.org",
                          "http://localhost.example.org:80", "http://10.0.0.1"})
    EXPECT_FALSE(platform::isSecureEnough(bad)) << bad;
}

}  // namespace
