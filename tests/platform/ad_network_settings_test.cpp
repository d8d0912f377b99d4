/*
 * Checks how ad network settings are read from the settings file and from a comma-separated
 * override text, and how log lines treat control characters. A bad value in the file must raise
 * engine::ResourceError with a message that names the file and the field, and a bad override must
 * raise std::invalid_argument without applying its valid entries. The log test writes to a string
 * stream so that the exact output can be compared.
 */
#include "platform/ad_network_settings.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/resources/resource_error.hpp"
#include "platform/platform_log.hpp"
#include "platform/settings.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

namespace {

platform::Settings loadText(const montest::TempFolder& folder, const std::string& json) {
  const auto file = folder.path / "settings.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before load() opens it. Each call replaces the previous content.
  std::ofstream(file) << json;
  return platform::Settings::load(file);
}

TEST(AdNetworkSettingsTest, TheSettingsFileSetsTheNetworkAndNamesTheFieldOfABadValue) {
  montest::TempFolder folder;
  const platform::Settings s = loadText(
      folder, R"({"adNetwork": {"fillRate": 0.5, "loadLatencyMax": 2, "interstitialPaidMicros": 7,
                                "consentRegion": "other", "currency": "EUR"}})");
  EXPECT_EQ(s.adNetwork.fillRate, 0.5);
  EXPECT_EQ(s.adNetwork.loadLatencyMax, 2.0);
  EXPECT_EQ(s.adNetwork.interstitialPaidMicros, 7);
  EXPECT_EQ(s.adNetwork.consentRegion, "other");
  EXPECT_EQ(s.adNetwork.currency, "EUR");
  // Absent from the JSON above, so it keeps its default.
  EXPECT_EQ(s.adNetwork.openFailureRate, 0.0);

  // Each message is a fragment searched for in the error text. The latency row has two values that
  // are fine alone but contradict each other: a minimum of 3 above a maximum of 1. Control
  // characters are expected raw in the exception, because escaping is left to the log formatter.
  const struct {
    const char* json;
    const char* message;
  } bad[] = {
      {R"({"adNetwork": {"fillRat": 1}})", "adNetwork.fillRat: unknown ad network setting"},
      {R"({"adNetwork": {"loadFailureRate": 2}})", "adNetwork.loadFailureRate: expected a rate"},
      {R"({"adNetwork": {"consentRegion": "Mars"}})", "adNetwork.consentRegion: 'Mars' is not"},
      {R"({"adNetwork": {"clickUrl": "file:///etc/passwd"}})", "adNetwork.clickUrl"},
      {R"({"adNetwork": {"bannerPaidMicros": -3}})", "adNetwork.bannerPaidMicros"},
      {R"({"adNetwork": {"loadLatencyMin": 3, "loadLatencyMax": 1}})", "above loadLatencyMax"},
      {R"({"adNetwork": {"rewardAmount": -10}})", "adNetwork.rewardAmount: expected an amount"},
      {R"({"adNetwork": {"currency": "\u001b[31mUSD"}})",
       "adNetwork.currency: '\x1b[31mUSD' is not a text without control characters"},
      {R"({"adNetwork": {"rewardType": "coins\n[info] forged"}})",
       "adNetwork.rewardType: 'coins\n[info] forged' is not a text without control"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.json);
    try {
      loadText(folder, c.json);
      // Reached only if the load did not throw; without it an accepted bad value would pass
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const engine::ResourceError& e) {
      EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(AdNetworkSettingsTest, OverridesSetSingleValuesAndABadOneChangesNothing) {
  platform::AdNetworkSettings s;
  s.applyOverrides("loadFailureRate=1,openFailureRate=1,enabled=false,rewardType=gems", "test");
  EXPECT_EQ(s.loadFailureRate, 1.0);
  EXPECT_EQ(s.openFailureRate, 1.0);
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.rewardType, "gems");

  // In "fillRate=0.2,initFailureRate=x" the first entry is valid and the second is not, so
  // fillRate must still equal the default and not 0.2.
  for (const char* text : {"fillRate=1.5", "nonsense=1", "fillRate", "appOpenPaidMicros=1.5",
                           "fillRate=0.2,initFailureRate=x", "rewardAmount=-1", "rewardAmount=nan",
                           "currency=\x1b[31mUSD", "rewardType=a\rb"}) {
    SCOPED_TRACE(text);
    platform::AdNetworkSettings before;
    EXPECT_THROW(before.applyOverrides(text, "NUTMEG_AD_NETWORK"), std::invalid_argument);
    EXPECT_EQ(before.fillRate, platform::AdNetworkSettings{}.fillRate);
  }
}

// Text from outside reaches the terminal escaped: a colour code in a settings value or an
// environment variable changes no colour, a line break forges no second line.
TEST(PlatformLogTest, ControlCharactersInALineAreEscaped) {
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  spdlog::logger logger("escape_test", sink);
  logger.set_formatter(platform::makeLogFormatter());
  logger.error("NUTMEG_AD_NETWORK: currency: '{}' is not a text", "\x1b[31mUSD\nnext\r\x7f\tend");
  // Escape, line feed, carriage return and 0x7f come out as visible text, while the tab passes
  // through unchanged. The line feed that ends the log line is the formatter's own and stays real.
  EXPECT_EQ(out.str(),
            "[error] NUTMEG_AD_NETWORK: currency: '\\x1b[31mUSD\\nnext\\r\\x7f\tend' is not a "
            "text\n");
}

}  // namespace
