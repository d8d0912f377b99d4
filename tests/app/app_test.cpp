/*
 * Runs the game binary as a user would, from the command line, and checks its exit code, its
 * output, its trace events and the preferences it leaves behind. Each test makes a scratch
 * directory, passes flags to runBinary() and reads the returned BinaryRun; match() supplies the
 * flags shared by the tests that start in the match scene. The cases cover broken scenes, team
 * choice, the match clock, flag ranges and outputs that cannot be written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/preference_store.hpp"
#include "tests/match/match_run.hpp"

namespace {

using match_test::BinaryRun;

// The fixed seed makes the runs repeatable. The extra flags go after the common ones.
std::vector<std::string> match(std::vector<std::string> more) {
  std::vector<std::string> args{"--headless", "--scene", "SCENE4_Football_Match", "--seed", "3"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A scene that cannot be loaded has to end the run with code 1 and an error precise enough to find
// the mistake in the JSON.
TEST(App, ABrokenSceneNamesTheFileObjectAndFieldAndExitsWithOne) {
  match_test::ScratchDir dir("app_broken_scene");
  std::filesystem::create_directories(dir.path / "assets" / "scenes");
  // Broken is the only entry, so the case without --scene opens it as build position 0. BadClips
  // is left out of the list and is reached by name.
  std::ofstream(dir.path / "assets" / "scenes" / "build_list.json") << R"({"scenes": ["Broken"]})";
  std::ofstream(dir.path / "assets" / "scenes" / "Broken.json")
      << R"({"objects": [{"name": "Stand", "children": [{"name": "Lens",
             "components": [{"type": "Camera_Script", "fields": {"target": "Nowhere"}}]}]}]})";
  // Reads as a scene, but a component's creation callback throws on the missing clips.
  std::ofstream(dir.path / "assets" / "scenes" / "BadClips.json")
      << R"({"objects": [{"name": "Body", "components": [{"type": "Animation", "fields": {"clips": "nope"}}]}]})";
  // The mentions are searched for one by one, so the wording around them may change as long as
  // file, object path and field are still named.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> mentions;
  };
  const std::string assets = (dir.path / "assets").string();
  const Case cases[] = {
      {"by name",
       {"--headless", "--assets", assets, "--scene", "Broken", "--frames", "5"},
       {"Broken.json", "Stand/Lens", "Camera_Script.target", "Nowhere"}},
      {"at build position 0",
       {"--headless", "--assets", assets, "--frames", "5"},
       {"Broken.json", "Stand/Lens"}},
      {"a callback that throws while the scene loads",
       {"--headless", "--assets", assets, "--scene", "BadClips", "--frames", "5"},
       {"BadClips.json", "component 'Animation' on object 'Body' failed in onCreate", "nope"}},
      {"missing",
       {"--headless", "--assets", assets, "--scene", "NoSuchScene", "--frames", "5"},
       {"NoSuchScene"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BinaryRun r = match_test::runBinary(c.args, dir.path, "broken", false);
    EXPECT_EQ(r.exitCode, 1);
    for (const auto& m : c.mentions)
      EXPECT_NE(r.err.find(m), std::string::npos) << m << " not in: " << r.err;
    // Errors belong on stderr; stdout stays empty because no match was played.
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// The flags take team ids, while the store holds both the id and the team's name, so both are
// checked for each side.
TEST(App, HomeAndAwayAreStoredAsTheSelectionScreensStoreThem) {
  match_test::ScratchDir dir("app_teams");
  const BinaryRun r = match_test::runBinary(match({"--frames", "3", "--home", "3", "--away", "12"}),
                                            dir.path, "teams");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  engine::PreferenceStore store(r.prefs);
  // The fallback of -1 is no team's id here, so a key that was never written fails the check
  // instead of passing by chance.
  EXPECT_EQ(store.getInt("selected_team_player_id", -1), 3);
  EXPECT_EQ(store.getString("selected_team_player"), "uniform_chile");
  EXPECT_EQ(store.getInt("selected_team_opponent_id", -1), 12);
  EXPECT_EQ(store.getString("selected_team_opponent"), "uniform_spain");
}

// The defaults are 0 for home and 2 for away. When the given side already has the other side's
// default, the other side takes the remaining default: --home 2 gives 2 against 0, and --away 0
// also gives 2 against 0.
TEST(App, AMatchStartedWithoutAStoredChoiceStoresTwoDistinctDefaultTeamsFirst) {
  struct Case {
    const char* what;
    std::vector<std::string> flags;
    int home, away;
  };
  const Case cases[] = {
      {"nothing given", {}, 0, 2},
      {"only the home side, the away default's team", {"--home", "2"}, 2, 0},
      {"only the away side, the home default's team", {"--away", "0"}, 2, 0},
      {"only the away side", {"--away", "9"}, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so that no choice stored by the case before is found.
    match_test::ScratchDir dir("app_default_teams");
    std::vector<std::string> flags = c.flags;
    flags.insert(flags.end(), {"--frames", "2"});
    const BinaryRun r = match_test::runBinary(match(flags), dir.path, "defaults", false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    engine::PreferenceStore store(r.prefs);
    EXPECT_EQ(store.getInt("selected_team_player_id", -1), c.home);
    EXPECT_EQ(store.getInt("selected_team_opponent_id", -1), c.away);
    EXPECT_FALSE(store.getString("selected_team_player").empty());
    // Compares the names as well, since two different ids could still lead to the same team.
    EXPECT_NE(store.getString("selected_team_player"), store.getString("selected_team_opponent"));
  }
  // A stored choice is the player's and stays.
  match_test::ScratchDir dir("app_kept_teams");
  ASSERT_EQ(match_test::runBinary(match({"--frames", "2", "--home", "5", "--away", "7"}), dir.path,
                                  "kept", false)
                .exitCode,
            0);
  // Uses the same directory and label as the run before, so it starts from the store that run
  // left, and gives no team flags. The teams 5 and 7 differ from both defaults, so falling back to
  // 0 and 2 would show.
  const BinaryRun again = match_test::runBinary(match({"--frames", "2"}), dir.path, "kept", false);
  engine::PreferenceStore store(again.prefs);
  EXPECT_EQ(store.getInt("selected_team_player_id", -1), 5);
  EXPECT_EQ(store.getInt("selected_team_opponent_id", -1), 7);
}

// Nobody presses anything without --autoplay, so the match waits for its kick-off until the frame
// limit ends the run, which still counts as success.
TEST(App, WithoutInputTheLocalSideNeverKicksOffAndTheRunStopsAtItsFrames) {
  match_test::ScratchDir dir("app_idle");
  const BinaryRun r = match_test::runBinary(match({"--frames", "600"}), dir.path, "idle");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "stopped at 00:00 0-0\n");
  // The clock text alone could hide a match that had just begun, so the state changes are checked
  // too.
  for (const auto* s : r.all("state")) EXPECT_NE((*s)["to"], "PLAYING");
  const auto* summary = r.last("summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ((*summary)["frames"], 600);
  // The key is present but null: a run stopped by its frames has no result.
  EXPECT_EQ((*summary)["result"], nullptr);
}

// The limit of 20000 frames is only a ceiling. The run has to end well before it, and through the
// match's own result.
TEST(App, TransformTimeSpeedsTheClockAndAMatchStopsByItselfAfterTheResult) {
  match_test::ScratchDir dir("app_fast_clock");
  const BinaryRun r = match_test::runBinary(
      match({"--autoplay", "--transform-time", "2000", "--frames", "20000"}), dir.path, "fast");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.out.rfind("FT ", 0), 0u) << r.out;
  const auto* result = r.last("result");
  const auto* summary = r.last("summary");
  ASSERT_NE(result, nullptr);
  ASSERT_NE(summary, nullptr);
  // Counts the frames from the result event to the summary: at least 1, so the run goes on past
  // the result, and at most 29, so it does not idle towards the limit.
  const long after = (*summary)["frame"].get<long>() - (*result)["frame"].get<long>();
  EXPECT_GT(after, 0);
  EXPECT_LT(after, 30) << "a few frames after the result, not more";
  // 91 minutes at 2000 game seconds per second is under three seconds of open play.
  EXPECT_LT((*summary)["frames"].get<long>(), 60 * 60);
}

}  // namespace

namespace {

// Each value is one that a loose parser or range check could let through, and the message has to
// name the flag and what it accepts.
TEST(App, FlagValuesOutsideTheirRangeAreRefusedWithTheRange) {
  match_test::ScratchDir dir("app_flags");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // NaN is neither below a minimum nor above a maximum, so a check for those two alone would
  // accept it. "0.01x" and "1280x720junk" begin with a valid value, which catches a parser that
  // ignores the rest, and "1280x 720" catches one that skips spaces before a number.
  const Case cases[] = {
      {{"--frame-time", "nan"}, "--frame-time: expected a number from 0.001 to 0.3333"},
      {{"--frame-time", "inf"}, "--frame-time: expected a number from 0.001 to 0.3333"},
      {{"--frame-time", "0.01x"}, "--frame-time: expected a number from 0.001 to 0.3333"},
      {{"--transform-time", "nan"}, "--transform-time: expected a number from 1 to 10000"},
      {{"--transform-time", "1e-30"}, "--transform-time: expected a number from 1 to 10000"},
      {{"--transform-time", "1e300"}, "--transform-time: expected a number from 1 to 10000"},
      {{"--trace-positions", "nan"}, "--trace-positions: expected a number from 0.001 to 3600"},
      {{"--trace-positions", "-inf"}, "--trace-positions: expected a number from 0.001 to 3600"},
      {{"--trace-positions", "0"}, "--trace-positions: expected a number from 0.001 to 3600"},
      {{"--window", "1280x720junk"}, "--window: expected WxH"},
      {{"--window", "1280x 720"}, "--window: expected WxH"},
      {{"--window", "-1280x720"}, "--window: expected WxH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // One frame keeps the run short should a bad value be accepted after all.
    std::vector<std::string> args{"--headless", "--frames", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const BinaryRun r = match_test::runBinary(args, dir.path, "flags", false);
    // Any failing code will do here; the message is what the case pins down.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  const BinaryRun help = match_test::runBinary({"--help"}, dir.path, "help", false);
  EXPECT_NE(help.out.find("(0: no limit)"), std::string::npos) << help.out;
}

// On Linux, /dev/full can be opened but every write to it fails as if the disk were full. The
// error therefore appears only when data is written or flushed, which a check at opening would
// miss.
TEST(App, AnOutputThatCannotBeWrittenFailsTheRun) {
  match_test::ScratchDir dir("app_full");
  const BinaryRun trace = match_test::runBinary(match({"--frames", "30", "--trace", "/dev/full"}),
                                                dir.path, "trace", false);
  EXPECT_EQ(trace.exitCode, 1);
  EXPECT_NE(trace.err.find("/dev/full: cannot write the trace file"), std::string::npos)
      << trace.err;

  // A screenshot needs rendering, so this run leaves out --headless and uses SDL's offscreen
  // driver, which needs no display. The variable is removed afterwards so that later runs do not
  // inherit it.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const BinaryRun shot = match_test::runBinary(
      {"--scene", "SCENE1_Main_Menu", "--frames", "2", "--screenshot", "/dev/full"}, dir.path,
      "shot", false);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(shot.exitCode, 1);
  EXPECT_NE(shot.err.find("/dev/full: cannot write the PNG"), std::string::npos) << shot.err;
}

}  // namespace
