/*
 * Pins down how settings are built from defaults and a JSON file, and how links are made from
 * them. The fixture gives each test its own temporary folder; a test writes settings.json there,
 * loads it and compares fields or the error raised. Settings::load throws a ResourceError naming
 * file, field and reason, while loadOrDefaults logs a broken file and carries on with the
 * defaults. The last test covers the query encoding used for values such as the developer id.
 */
#include "platform/settings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/resource_error.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

using platform::Settings;

namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  montest::TempFolder folder;
  std::filesystem::path file() const { return folder.path / "settings.json"; }
  // Each call replaces the whole file, and the temporary stream is closed by the end of the
  // statement, so a load right after it reads the full text.
  void write(const std::string& text) { std::ofstream(file()) << text; }
};

TEST_F(SettingsFileTest, DefaultsBuildTheGamesLinks) {
  const Settings s;
  EXPECT_EQ(s.appId, "com.nutmeg.football");
  EXPECT_EQ(s.marketDetailsLink(), "market://details?id=com.nutmeg.football");
  // The store link takes the app id as an argument, here that of the promoted game and not the
  // game's own.
  EXPECT_EQ(s.storeDetailsUrl(s.promotedAppId),
            "https://play.google.com/store/apps/details?id=com.nutmeg.penalties");
  EXPECT_EQ(s.developerPageUrl(), "https://play.google.com/store/apps/dev?id=Nutmeg%20Football");
  EXPECT_EQ(s.privacyPolicyUrl(), "https://www.nutmeg-football.com/privacy-policy/");
}

TEST_F(SettingsFileTest, AdUnitDefaultsAreTheNetworksSampleUnits) {
  const Settings s;
  // Several banner fields share one id, and the last two entries are fields without "Test" in
  // their names that default to sample units as well.
  const std::vector<std::pair<const char*, const char*>> samples = {
      {"appOpenTestId", "ca-app-pub-3940256099942544/9257395921"},
      {"adMobInterstitialTestId", "ca-app-pub-3940256099942544/1033173712"},
      {"adMobRewardedInterstitialTestId", "ca-app-pub-3940256099942544/5354046379"},
      {"adMobRewardTestId", "ca-app-pub-3940256099942544/5224354917"},
      {"nativeAdTestId", "ca-app-pub-3940256099942544/2247696110"},
      {"adMobBannerTestId", "ca-app-pub-3940256099942544/6300978111"},
      {"adMobMediumBannerTestId", "ca-app-pub-3940256099942544/6300978111"},
      {"adMobCollapsibleBannerTestId", "ca-app-pub-3940256099942544/6300978111"},
      {"adMobTopLeftBannerId", "ca-app-pub-3940256099942544/6300978111"},
      {"adMobInterstitialId", "ca-app-pub-3940256099942544/1033173712"},
  };
  for (const auto& [field, id] : samples) EXPECT_EQ(s.adUnitId(field), id) << field;
  // A field name that does not exist throws instead of giving an empty id, so a misspelt name
  // shows at once.
  EXPECT_THROW(s.adUnitId("adMobTopLeftBannerTestId"), std::out_of_range)
      << "the top-left banner has no test field";
}

TEST_F(SettingsFileTest, FileOverridesOnlyWhatItNames) {
  write(R"({"storeHost": "store.example.org:8443", "developerId": "Maker & Sons",
            "adUnitIds": {"adMobBannerId": "ca-app-pub-1111111111111111/2222222222"}})");
  const Settings s = Settings::load(file());
  // The host may carry a port. The ampersand must become %26, or it would end the id parameter and
  // cut the name to "Maker ".
  EXPECT_EQ(s.developerPageUrl(),
            "https://store.example.org:8443/store/apps/dev?id=Maker%20%26%20Sons");
  EXPECT_EQ(s.adUnitId("adMobBannerId"), "ca-app-pub-1111111111111111/2222222222");
  // Naming one ad unit in the file merges it into the defaults; the units beside it keep their
  // ids.
  EXPECT_EQ(s.adUnitId("adMobBannerTestId"), "ca-app-pub-3940256099942544/6300978111");
  EXPECT_EQ(s.appId, "com.nutmeg.football");
}

// The field is compared exactly, with dots for nested keys and "(top level)" for the document
// itself; the reason need only appear within the error's reason.
struct BadFile {
  const char* text;
  const char* field;
  const char* reason;
};

TEST_F(SettingsFileTest, BadFilesNameTheFileAndTheField) {
  const std::vector<BadFile> cases = {
      {R"({"storHost": "x.org"})", "storHost", "unknown key"},
      {R"({"storeHost": "evil.example.org/path?"})", "storeHost", "not a host name"},
      {R"({"privacyPolicyHost": 7})", "privacyPolicyHost", "expected a string"},
      {R"({"appId": "football"})", "appId", "not a package identifier"},
      {R"({"promotedAppId": "com.maker.game;rm"})", "promotedAppId", "not a package identifier"},
      {R"({"developerId": ""})", "developerId", "not a developer id"},
      {R"({"adUnitIds": {"adMobBanerId": "ca-app-pub-1/1234567890"}})", "adUnitIds.adMobBanerId",
       "unknown"},
      {R"({"adUnitIds": {"adMobBannerId": "ca-app-pub-1/123"}})", "adUnitIds.adMobBannerId",
       "not an ad-unit id"},
      {R"({"adUnitIds": []})", "adUnitIds", "expected an object"},
      {R"([1, 2])", "(top level)", "expected an object"},
      {R"({"services": {"url": "ftp://x.org"}})", "services.url", "not an http or https URL"},
      {R"({"services": {"url": "http://x.org/?a=b"}})", "services.url", "not an http"},
      {R"({"services": {"timeoutSeconds": 0}})", "services.timeoutSeconds", "expected a number"},
      {R"({"services": {"urll": ""}})", "services.urll", "unknown key"},
      // Plain http only to this machine; everything else goes encrypted.
      {R"({"services": {"url": "http://services.example.org"}})", "services.url",
       "plain http is only for this machine"},
      {R"({"services": {"url": "http://127.0.0.2:80"}})", "services.url",
       "plain http is only for this machine"},
      {R"({"services": {"eventBatchSize": 2.5}})", "services.eventBatchSize",
       "expected a whole number"},
      {R"({"services": {"maxRedirects": 1.5}})", "services.maxRedirects",
       "expected a whole number"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.text);
    write(c.text);
    try {
      Settings::load(file());
      // Reached only if the load did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const engine::ResourceError& e) {
      EXPECT_EQ(e.file(), file());
      EXPECT_EQ(e.field(), c.field);
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
      // The full message must hold the path as well, so that logging what() alone tells which file
      // to mend.
      EXPECT_NE(std::string(e.what()).find(file().string()), std::string::npos) << e.what();
    }
  }
}

TEST_F(SettingsFileTest, ServicesAreOfflineUntilTheFileNamesAUrl) {
  EXPECT_TRUE(Settings{}.services.offline());
  write(R"({"services": {"url": "http://127.0.0.1:8080/", "timeoutSeconds": 2.5}})");
  const Settings s = Settings::load(file());
  // The trailing slash is dropped on load, so a path that starts with a slash can be appended
  // without doubling it.
  EXPECT_EQ(s.services.url, "http://127.0.0.1:8080");
  EXPECT_DOUBLE_EQ(s.services.timeoutSeconds, 2.5);
  // A setting absent from the services object keeps its default, as the top-level ones do.
  EXPECT_EQ(s.services.maxRedirects, 3);
}

TEST_F(SettingsFileTest, AMissingOrBrokenFileLeavesTheDefaults) {
  EXPECT_EQ(Settings::loadOrDefaults(file()).storeHost, "play.google.com");
  write("{ not json");
  // Capture starts after the missing-file load, so the single line expected below belongs to the
  // broken file alone.
  montest::LogCapture log;
  EXPECT_EQ(Settings::loadOrDefaults(file()).storeHost, "play.google.com");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(file().string()), std::string::npos) << log.lines()[0];
}

TEST(QueryValueTest, EncodesEverythingButUnreservedCharacters) {
  EXPECT_EQ(platform::encodeQueryValue("com.maker_game-2~"), "com.maker_game-2~");
  // Encoding works on bytes: é is two bytes in UTF-8, C3 and A9, and becomes %C3%A9. A space
  // becomes %20, not a plus sign.
  EXPECT_EQ(platform::encodeQueryValue("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

}  // namespace
