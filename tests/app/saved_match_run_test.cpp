// Saved matches: a run recorded with --record and played back with --replay, headless and in a
// window, gives the recorded run's trace byte for byte; a file that cannot be played is refused
// before anything runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/replay/saved_match.hpp"
#include "tests/app/own_config.hpp"
#include "tests/match/match_run.hpp"
#include "tests/platform/services_test_support.hpp"

namespace {

using match_test::BinaryRun;

// From boot, with the ad layer on the simulated network, through the menus and a whole match
// (a quicker clock keeps it short).
const std::vector<std::string> kBootRun = {"--autoplay", "--seed", "5", "--transform-time", "150"};

// Both lists are taken by value, so a shared list such as kBootRun is never changed; the extra
// arguments follow the base ones in the order given.
std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Runs with SDL's offscreen video driver, so that a window opens without a display.
std::vector<BinaryRun> offscreen(const std::vector<std::vector<std::string>>& runs,
                                 const std::filesystem::path& dir, const std::string& label) {
  // The variable is set in this process because the started games inherit its environment. It is
  // removed once the runs are done, so that later runs from this test program do not inherit it.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::vector<BinaryRun> done = match_test::runBinaries(runs, dir, label, 4);
  unsetenv("SDL_VIDEODRIVER");
  return done;
}

// Both conditions count: a run that failed for some other reason is not excused, and the exit code
// assertion after this check still reports it.
bool noWindowHere(const BinaryRun& r) {
  return r.exitCode != 0 && r.err.find("cannot open a window") != std::string::npos;
}

// One recording is compared with four replays. The whole headless replay must match the recording
// itself; the two window replays stop after 1500 frames, so they are compared with a headless
// replay cut at the same frame.
TEST(SavedMatchRun, AHeadlessBootRunPlaysBackHeadlessAndInAWindowToTheSameTrace) {
  match_test::ScratchDir dir("saved_boot");
  const std::string file = (dir.path / "boot.nutmeg-match").string();
  const BinaryRun recorded =
      match_test::runBinary(with(kBootRun, {"--headless", "--record", file}), dir.path, "rec");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  // A search backwards from position 0 can only match at the very start, so this asks that the
  // output begins with "FT ".
  ASSERT_EQ(recorded.out.rfind("FT ", 0), 0u) << recorded.out;
  ASSERT_FALSE(recorded.all("ad").empty()) << "the run should show ads";

  // The replay brings its own settings: none of the recorded run's flags are given again.
  const std::string shot = (dir.path / "tick1500.png").string();
  // The order matters, as the checks below go by index: 0 is the whole match, 1 the headless
  // reference cut at 1500 frames, 2 the window at 30 Hz and 3 the window that writes the picture.
  const std::vector<BinaryRun> played =
      offscreen({{"--headless", "--replay", file},
                 {"--headless", "--replay", file, "--frames", "1500"},
                 {"--replay", file, "--frames", "1500", "--frame-time", "0.0333333"},
                 {"--replay", file, "--frames", "1500", "--screenshot", shot}},
                dir.path, "play");
  ASSERT_EQ(played[0].exitCode, 0) << played[0].err;
  // Comparing inside EXPECT_TRUE keeps a failure message short; EXPECT_EQ would print both traces.
  EXPECT_TRUE(played[0].traceBytes == recorded.traceBytes) << "the replay's trace differs";
  EXPECT_EQ(played[0].out, recorded.out);
  // The skip comes after the headless checks, so those still count on a machine that cannot open a
  // window.
  if (noWindowHere(played[2])) GTEST_SKIP() << "no offscreen GL window: " << played[2].err;
  ASSERT_EQ(played[2].exitCode, 0) << played[2].err;
  // Two empty traces would also be equal, so the reference must hold some events before the
  // comparisons below mean anything.
  EXPECT_GT(played[1].events.size(), 10u);
  EXPECT_TRUE(played[2].traceBytes == played[1].traceBytes)
      << "the window at 30 Hz played another game";
  // Any tick of a saved match can be drawn: the picture after tick 1500 (numbered from 0).
  ASSERT_EQ(played[3].exitCode, 0) << played[3].err;
  EXPECT_NE(played[3].err.find("screenshot written to " + shot + " (frame 1499)"),
            std::string::npos)
      << played[3].err;
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
  EXPECT_TRUE(played[3].traceBytes == played[1].traceBytes);
}

// A second live run could not serve as the reference here, since its answers may land on other
// ticks. The saved file alone has to reproduce the recorded trace.
TEST(SavedMatchRun, ABootRunRecordedInAWindowAtARealClockReplaysHeadlessByteForByte) {
  match_test::ScratchDir dir("saved_window");
  const std::string file = (dir.path / "window.nutmeg-match").string();
  // The window follows the clock, and the ad network answers from its own thread: the ticks
  // its answers land on are the machine's, and the saved match keeps them.
  const std::vector<BinaryRun> recorded =
      offscreen({with(kBootRun, {"--record", file, "--frames", "900", "--window", "320x180"})},
                dir.path, "rec");
  if (noWindowHere(recorded[0])) GTEST_SKIP() << "no offscreen GL window: " << recorded[0].err;
  ASSERT_EQ(recorded[0].exitCode, 0) << recorded[0].err;
  ASSERT_FALSE(recorded[0].all("ad").empty()) << "the ads should have answered by now";
  const BinaryRun played =
      match_test::runBinary({"--headless", "--replay", file}, dir.path, "play");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_TRUE(played.traceBytes == recorded[0].traceBytes) << "the replay's trace differs";
  EXPECT_EQ(played.out, recorded[0].out);
}

TEST(SavedMatchRun, ABootRunWithTheServicesOnReplaysToTheSameTrace) {
  match_test::ScratchDir dir("saved_services");
  // The server starts before the settings file is written because its address goes into that file.
  svctest::ReferenceServer server(dir.path, {{"settings", {{"ratingFrequency", 4}}}}, {});
  ASSERT_TRUE(server.running());
  apptest::OwnConfig config(dir.path / "config");
  std::filesystem::create_directories(dir.path / "config" / "nutmeg");
  // The temporary stream closes at the end of this statement, so the settings are complete on disk
  // before the game starts.
  std::ofstream(dir.path / "config" / "nutmeg" / "settings.json")
      << nlohmann::json{{"services", {{"url", server.url()}, {"timeoutSeconds", 2}}}}.dump();
  const std::string file = (dir.path / "services.nutmeg-match").string();
  const BinaryRun recorded = match_test::runBinary(
      with(kBootRun, {"--headless", "--frames", "900", "--record", file}), dir.path, "rec");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  ASSERT_NE(recorded.err.find("Remote data loaded and ready"), std::string::npos) << recorded.err;
  // The file is also read in this process, to show that it holds ticks on which the services
  // answered. Without that, equal traces could come from a run the services never touched.
  const engine::SavedMatch match = engine::SavedMatch::load(file);
  bool servicesAnswered = false;
  for (const auto& [tick, t] : match.ticks)
    for (const std::string& source : t.answers) servicesAnswered |= source == "services";
  EXPECT_TRUE(servicesAnswered) << "the saved match should hold the services' answers' ticks";
  const BinaryRun played =
      match_test::runBinary({"--headless", "--replay", file}, dir.path, "play");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_TRUE(played.traceBytes == recorded.traceBytes) << "the replay's trace differs";
  EXPECT_EQ(played.out, recorded.out);
}

TEST(SavedMatchRun, AFileFromAnotherBuildOrDamagedIsRefusedBeforeAnythingIsPlayed) {
  match_test::ScratchDir dir("saved_refused");
  const std::filesystem::path good = dir.path / "good.nutmeg-match";
  const BinaryRun recorded =
      match_test::runBinary({"--headless", "--scene", "SCENE4_Football_Match", "--seed", "2",
                             "--frames", "60", "--record", good.string()},
                            dir.path, "rec");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const engine::SavedMatch match = engine::SavedMatch::load(good);

  const std::filesystem::path otherBuild = dir.path / "other-build.nutmeg-match";
  {
    // The settings, store and tick count are those of the good file, so that the build id is what
    // the refusal has to be about. The inner block ends the writer before the game opens the file.
    engine::SavedMatchWriter w(otherBuild, "0000-another", match.settings, match.store);
    std::string error;
    ASSERT_TRUE(w.finish(match.tickCount, error)) << error;
  }
  const std::filesystem::path damaged = dir.path / "damaged.nutmeg-match";
  {
    std::ifstream in(good, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    // The text "seed","2" with its quotes and comma is 10 characters long, and so is its
    // replacement: one digit changes and the file keeps its length. If the text were not found,
    // replace would throw and the test would fail instead of trying an undamaged file.
    bytes.replace(bytes.find("\"seed\",\"2\""), 10, "\"seed\",\"3\"");
    std::ofstream(damaged, std::ios::binary) << bytes;
  }
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string says;
  };
  // Each case names a fragment of the expected error. The good file was recorded for 60 frames, so
  // asking for 61 is the smallest request past its end.
  const Case cases[] = {
      {"another build",
       {"--replay", otherBuild.string()},
       "recorded by build 0000-another; this is build "},
      {"damaged", {"--replay", damaged.string()}, "checksum does not match"},
      {"missing", {"--replay", (dir.path / "none").string()}, "cannot be read"},
      {"past its end",
       {"--replay", good.string(), "--frames", "61"},
       "is past its last tick (60 ticks)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case runs headless, so a missing display cannot be the cause of the failure.
    const BinaryRun r = match_test::runBinary(with({"--headless"}, c.args), dir.path, "refused");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << "a closing line means something was played: " << r.out;
    EXPECT_TRUE(r.traceBytes.empty()) << "nothing is half-played";
  }
}

}  // namespace
