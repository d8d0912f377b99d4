#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "protocol/wire.hpp"
#include "tests/app/own_config.hpp"
#include "tests/match/match_run.hpp"

namespace {

// Without an answer to the consent form (nobody plays this run) nothing is collected: the run
// does not crash on purpose, and neither a crash folder nor an analytics queue is written.
TEST(CrashReport, WithoutConsentNothingIsCollectedOrWritten) {
  match_test::ScratchDir dir("app_crash_no_consent");
  apptest::OwnConfig config(dir.path / "config");
  const std::string prefs = (dir.path / "data" / "prefs.db").string();
  const match_test::BinaryRun run =
      match_test::runBinary({"--headless", "--prefs", prefs, "--frames", "300", "--crash-for-test"},
                            dir.path, "no-consent", false);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("crashing on purpose"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "data" / "crashes"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "data" / "analytics-events.jsonl"));
}

// The report holds its id, the signal, the crashed build's id and frames as module + offset:
// no folder of the machine, so no home folder or user name.
TEST(CrashReport, ADeliberateCrashLeavesAReportThatTheNextLaunchFinds) {
  match_test::ScratchDir dir("app_crash");
  apptest::OwnConfig config(dir.path / "config");
  const std::string prefs = (dir.path / "data" / "prefs.db").string();
  const match_test::BinaryRun crashed = match_test::runBinary(
      {"--headless", "--autoplay", "--prefs", prefs, "--frames", "600", "--crash-for-test"},
      dir.path, "crash", false);
  EXPECT_NE(crashed.exitCode, 0) << crashed.err;
  EXPECT_NE(crashed.err.find("crashing on purpose"), std::string::npos) << crashed.err;

  std::filesystem::path report;
  for (const auto& e : std::filesystem::directory_iterator(dir.path / "data" / "crashes"))
    if (e.path().extension() == ".txt") report = e.path();
  ASSERT_FALSE(report.empty());
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  const std::string t = text.str();
  ASSERT_TRUE(t.starts_with("report ")) << t;
  EXPECT_TRUE(::protocol::isUuid(t.substr(7, 36))) << t;
  EXPECT_EQ(t.substr(43, 30), "\nsignal 6 SIGABRT\nbuild 0.1.0 ") << t;
  EXPECT_NE(t.find("\nstack:\n"), std::string::npos);
  EXPECT_NE(t.find("\nnutmeg +0x"), std::string::npos) << "no frame of the game in the stack";
  EXPECT_EQ(t.find('/'), std::string::npos) << "a folder in the report:\n" << t;

  const match_test::BinaryRun next = match_test::runBinary(
      {"--headless", "--prefs", prefs, "--frames", "5"}, dir.path, "next", false);
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_NE(next.err.find("a crash report from an earlier run was kept: " + report.string()),
            std::string::npos)
      << next.err;
  // Offline, the report stays for a launch that can send it.
  EXPECT_TRUE(std::filesystem::exists(report));
}

// The files beside the store are the game's own: with `--prefs` naming a folder the store is
// kept in memory and so are they (nothing is made in the folder's parent), and a crash folder
// that is a link elsewhere gets no report.
TEST(CrashReport, NothingIsWrittenBesideAStoreInMemoryOrThroughALinkedCrashFolder) {
  match_test::ScratchDir dir("app_crash_links");
  apptest::OwnConfig config(dir.path / "config");
  const auto folderPrefs = dir.path / "in_memory" / "prefs_folder";
  std::filesystem::create_directories(folderPrefs);
  const match_test::BinaryRun memory = match_test::runBinary(
      {"--headless", "--prefs", folderPrefs.string(), "--frames", "5"}, dir.path, "memory", false);
  EXPECT_EQ(memory.exitCode, 0) << memory.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "in_memory" / "analytics-events.jsonl"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "in_memory" / "crashes"));

  const auto data = dir.path / "linked";
  const auto elsewhere = dir.path / "elsewhere";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directory_symlink(elsewhere, data / "crashes");
  // Autoplay answers the consent form, so collection is asked for and meets the link.
  const match_test::BinaryRun crashed =
      match_test::runBinary({"--headless", "--autoplay", "--prefs", (data / "prefs.db").string(),
                             "--frames", "600", "--crash-for-test"},
                            dir.path, "linked", false);
  // Without collection the run does not crash on purpose: it plays its frames out.
  EXPECT_EQ(crashed.exitCode, 0) << crashed.err;
  EXPECT_NE(crashed.err.find("crashes: a symbolic link; not followed; crash collection stays off"),
            std::string::npos)
      << crashed.err;
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

}  // namespace
