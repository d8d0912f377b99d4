#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/install_id.hpp"
#include "tests/app/own_config.hpp"
#include "tests/match/match_run.hpp"

namespace {

// A whole run from the boot scene queues the match's start and end and the ads it showed, each
// with an id of its own and nothing about the player; offline, they stay queued beside the store.
TEST(AnalyticsEvents, ARunFromTheBootSceneQueuesTheMatchStartAndItsResult) {
  match_test::ScratchDir dir("app_analytics");
  apptest::OwnConfig config(dir.path / "config");
  const match_test::BinaryRun run =
      match_test::runBinary({"--headless", "--autoplay", "--seed", "5", "--transform-time", "400",
                             "--home", "3", "--away", "2"},
                            dir.path, "events", false);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<nlohmann::json> all;
  std::vector<nlohmann::json> events;
  std::vector<std::string> adFormats;
  std::ifstream in(dir.path / "analytics-events.jsonl");
  for (std::string line; std::getline(in, line);) {
    all.push_back(nlohmann::json::parse(line));
    if (all.back()["name"] == "ad_impression")
      adFormats.push_back(all.back()["params"]["format"]);
    else
      events.push_back(all.back());
  }
  // The ads the boot flow shows are counted too: the app-open ad on the splash, its banners,
  // the interstitial at full time.
  for (const char* format : {"app_open", "banner", "interstitial"})
    EXPECT_NE(std::find(adFormats.begin(), adFormats.end(), format), adFormats.end()) << format;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "match_start");
  EXPECT_EQ(events[0]["params"]["home"], "uniform_chile");
  EXPECT_EQ(events[0]["params"]["away_id"], 2);
  EXPECT_EQ(events[1]["name"], "match_end");
  const nlohmann::json& end = events[1]["params"];
  const std::string closing = "FT " + std::to_string(end["score_local"].get<int>()) + "-" +
                              std::to_string(end["score_visiting"].get<int>()) + " " +
                              end["result"].get<std::string>() + "\n";
  EXPECT_EQ(run.out, closing);
  std::set<std::string> ids;
  for (const auto& e : all) {
    EXPECT_TRUE(platform::isInstallId(e["id"].get<std::string>())) << e;
    ids.insert(e["id"].get<std::string>());
    EXPECT_FALSE(e.contains("installId")) << "the batch names the install, not each event";
  }
  EXPECT_EQ(ids.size(), all.size()) << "an id given twice";
}

}  // namespace
