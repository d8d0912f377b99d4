#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/own_config.hpp"
#include "tests/match/match_run.hpp"

namespace {

// A whole run from the boot scene queues the match's start and end, with the per-install id and
// nothing else about the player; offline, they stay queued beside the store.
TEST(AnalyticsEvents, ARunFromTheBootSceneQueuesTheMatchStartAndItsResult) {
  match_test::ScratchDir dir("app_analytics");
  apptest::OwnConfig config(dir.path / "config");
  const match_test::BinaryRun run =
      match_test::runBinary({"--headless", "--autoplay", "--seed", "5", "--transform-time", "400",
                             "--home", "3", "--away", "2"},
                            dir.path, "events", false);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<nlohmann::json> events;
  std::ifstream in(dir.path / "analytics-events.jsonl");
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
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
  for (const auto& e : events) {
    EXPECT_EQ(e["installId"].get<std::string>().size(), 32u);
    EXPECT_EQ(e["installId"], events[0]["installId"]);
  }
}

}  // namespace
