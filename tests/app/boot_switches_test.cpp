// The boot scene's switch holder against the services: what the reference server serves turns a
// placement off in a real headless run; with the server down every placement stays as authored.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <tuple>

#include "tests/app/own_config.hpp"
#include "tests/match/match_run.hpp"
#include "tests/platform/services_test_support.hpp"

namespace {

using match_test::BinaryRun;
// format, position (banners only), "load" or "opened"
using Placement = std::tuple<std::string, std::string, std::string>;

BinaryRun bootRun(const std::filesystem::path& dir, const std::string& url,
                  const std::string& label) {
  apptest::OwnConfig config(dir / (label + "-config"));
  std::filesystem::create_directories(dir / (label + "-config") / "nutmeg");
  std::ofstream(dir / (label + "-config") / "nutmeg" / "settings.json")
      << nlohmann::json{{"services", {{"url", url}, {"timeoutSeconds", 5.0}}}}.dump();
  return match_test::runBinary(
      {"--headless", "--autoplay", "--seed", "5", "--transform-time", "150"}, dir, label);
}

// Every placement the run asked the network for, and every full-screen ad it showed.
std::set<Placement> placements(const BinaryRun& r) {
  std::set<Placement> out;
  for (const auto& e : r.events) {
    const std::string event = e.value("event", "");
    if (e.value("ev", "") == "ad" && (event == "load" || event == "opened"))
      out.emplace(e.value("format", ""), e.value("position", ""), event);
  }
  return out;
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(BootSwitches, BannerAdFalseFromTheServerTakesTheTopBannersAwayAndNothingElse) {
  match_test::ScratchDir dir("boot_switches");
  svctest::ReferenceServer server(dir.path, {{"switches", {{"BannerAd", false}}}});
  ASSERT_TRUE(server.running());
  const std::string url = server.url();
  const BinaryRun served = bootRun(dir.path, url, "served");
  server.stop();
  const BinaryRun down = bootRun(dir.path, url, "down");

  for (const BinaryRun* r : {&served, &down}) {
    ASSERT_EQ(r->exitCode, 0) << r->err;
    EXPECT_EQ(r->out.rfind("FT ", 0), 0u) << r->out;
    // The switches are in (or have failed) before the splash asks for its ads.
    const size_t splash = r->err.find("Scene 'TaptoPlay' loaded");
    const size_t decided = std::min(r->err.find("Remote data loaded and ready"),
                                    r->err.find("[error] RemoteConfigHandler: "));
    ASSERT_NE(splash, std::string::npos) << r->err;
    EXPECT_LT(decided, splash) << r->err;
  }
  EXPECT_EQ(countOf(served.err, "RemoteConfigHandler: "), 0) << served.err;
  EXPECT_EQ(countOf(down.err, "[error] RemoteConfigHandler: "), 1) << down.err;
  // The services that wait on the same failed sign-in do not report it as errors of their own.
  EXPECT_EQ(countOf(down.err, "[error] "), countOf(served.err, "[error] ") + 1) << down.err;

  const std::set<Placement> authored = placements(down);
  const Placement topLeft{"banner", "top_left", "load"}, topRight{"banner", "top_right", "load"};
  for (const Placement& p : std::set<Placement>{{"app_open", "", "opened"},
                                                topLeft,
                                                topRight,
                                                {"banner", "bottom_left", "load"},
                                                {"interstitial", "", "opened"}})
    EXPECT_TRUE(authored.count(p))
        << std::get<0>(p) << " " << std::get<1>(p) << " " << std::get<2>(p);
  std::set<Placement> expected = authored;
  expected.erase(topLeft);
  expected.erase(topRight);
  EXPECT_EQ(placements(served), expected) << "a placement other than the top banners changed";
  EXPECT_EQ(countOf(served.err, "Banner view loaded an ad with response"),
            countOf(down.err, "Banner view loaded an ad with response") - 2)
      << "the log's top banners";
}

}  // namespace
