/*
 * Crashes the game on purpose, reads the report it leaves, then starts it again and expects the
 * new run to name that same report. The two runs are tied together only by the preference path
 * they share, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/own_config.hpp"
#include "tests/match/match_run.hpp"

namespace {

TEST(CrashReport, ADeliberateCrashLeavesAReportThatTheNextLaunchFinds) {
  match_test::ScratchDir dir("app_crash");
  apptest::OwnConfig config(dir.path / "config");
  // Reports are looked for in a crashes folder beside this store, so both runs must be given the
  // same path.
  const std::string prefs = (dir.path / "data" / "prefs.db").string();
  const match_test::BinaryRun crashed =
      match_test::runBinary({"--headless", "--prefs", prefs, "--frames", "600", "--crash-for-test"},
                            dir.path, "crash", false);
  EXPECT_NE(crashed.exitCode, 0) << crashed.err;
  EXPECT_NE(crashed.err.find("crashing on purpose"), std::string::npos) << crashed.err;

  std::filesystem::path report;
  for (const auto& e : std::filesystem::directory_iterator(dir.path / "data" / "crashes"))
    if (e.path().extension() == ".txt") report = e.path();
  // Stops here when no .txt file was found, since the checks below need a path to open and to
  // search for.
  ASSERT_FALSE(report.empty());
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str().starts_with("signal 6 SIGABRT\nbuild 0.1.0 ")) << text.str();
  EXPECT_NE(text.str().find("\nstack:\n"), std::string::npos);
  EXPECT_NE(text.str().find("nutmeg"), std::string::npos) << "no frame of the game in the stack";

  const match_test::BinaryRun next = match_test::runBinary(
      {"--headless", "--prefs", prefs, "--frames", "5"}, dir.path, "next", false);
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_NE(next.err.find("a crash report from an earlier run was kept: " + report.string()),
            std::string::npos)
      << next.err;
  // Offline, the report stays for a launch that can send it.
  EXPECT_TRUE(std::filesystem::exists(report));
}

}  // namespace
