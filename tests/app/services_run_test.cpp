#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/own_config.hpp"
#include "tests/match/match_run.hpp"
#include "tests/platform/services_test_support.hpp"

namespace {

// A headless run from the boot scene with a services URL: the remote values arrive, or the
// failure is logged, before the splash (which asks for the first advertisements) loads, because
// the run keeps to real time while it waits for an answer.
TEST(ServicesRun, TheBootHearsFromTheServicesBeforeTheSplash) {
  struct Case {
    const char* what;
    std::vector<std::string> faults;
    const char* before;
  };
  const Case cases[] = {
      {"answering", {}, "Remote data loaded and ready (last fetch time "},
      {"never answering", {"signin=hang"}, "/v1/auth/anonymous: no answer within 0.5 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    match_test::ScratchDir dir("app_services");
    svctest::ReferenceServer server(dir.path, {{"settings", {{"ratingFrequency", 4}}}}, c.faults);
    ASSERT_TRUE(server.running());
    apptest::OwnConfig config(dir.path / "config");
    std::filesystem::create_directories(dir.path / "config" / "nutmeg");
    std::ofstream(dir.path / "config" / "nutmeg" / "settings.json")
        << nlohmann::json{{"services", {{"url", server.url()}, {"timeoutSeconds", 0.5}}}}.dump();
    const match_test::BinaryRun run = match_test::runBinary(
        {"--headless", "--autoplay", "--frames", "200"}, dir.path, "services", false);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const size_t heard = run.err.find(c.before);
    const size_t splash = run.err.find("Scene 'TaptoPlay' loaded");
    ASSERT_NE(heard, std::string::npos) << run.err;
    ASSERT_NE(splash, std::string::npos) << run.err;
    EXPECT_LT(heard, splash) << run.err;
  }
}

}  // namespace
