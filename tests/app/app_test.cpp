#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/preference_store.hpp"
#include "tests/app/own_config.hpp"
#include "tests/match/match_run.hpp"

namespace {

using match_test::BinaryRun;

std::vector<std::string> match(std::vector<std::string> more) {
  std::vector<std::string> args{"--headless", "--scene", "SCENE4_Football_Match", "--seed", "3"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(App, ABrokenSceneNamesTheFileObjectAndFieldAndExitsWithOne) {
  match_test::ScratchDir dir("app_broken_scene");
  std::filesystem::create_directories(dir.path / "assets" / "scenes");
  std::ofstream(dir.path / "assets" / "scenes" / "build_list.json") << R"({"scenes": ["Broken"]})";
  std::ofstream(dir.path / "assets" / "scenes" / "Broken.json")
      << R"({"objects": [{"name": "Stand", "children": [{"name": "Lens",
             "components": [{"type": "Camera_Script", "fields": {"target": "Nowhere"}}]}]}]})";
  // Reads as a scene, but a component's creation callback throws on the missing clips.
  std::ofstream(dir.path / "assets" / "scenes" / "BadClips.json")
      << R"({"objects": [{"name": "Body", "components": [{"type": "Animation", "fields": {"clips": "nope"}}]}]})";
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
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST(App, HomeAndAwayAreStoredAsTheSelectionScreensStoreThem) {
  match_test::ScratchDir dir("app_teams");
  const BinaryRun r = match_test::runBinary(match({"--frames", "3", "--home", "3", "--away", "12"}),
                                            dir.path, "teams");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  engine::PreferenceStore store(r.prefs);
  EXPECT_EQ(store.getInt("selected_team_player_id", -1), 3);
  EXPECT_EQ(store.getString("selected_team_player"), "uniform_chile");
  EXPECT_EQ(store.getInt("selected_team_opponent_id", -1), 12);
  EXPECT_EQ(store.getString("selected_team_opponent"), "uniform_spain");
}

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
    match_test::ScratchDir dir("app_default_teams");
    std::vector<std::string> flags = c.flags;
    flags.insert(flags.end(), {"--frames", "2"});
    const BinaryRun r = match_test::runBinary(match(flags), dir.path, "defaults", false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    engine::PreferenceStore store(r.prefs);
    EXPECT_EQ(store.getInt("selected_team_player_id", -1), c.home);
    EXPECT_EQ(store.getInt("selected_team_opponent_id", -1), c.away);
    EXPECT_FALSE(store.getString("selected_team_player").empty());
    EXPECT_NE(store.getString("selected_team_player"), store.getString("selected_team_opponent"));
  }
  // A stored choice is the player's and stays.
  match_test::ScratchDir dir("app_kept_teams");
  ASSERT_EQ(match_test::runBinary(match({"--frames", "2", "--home", "5", "--away", "7"}), dir.path,
                                  "kept", false)
                .exitCode,
            0);
  const BinaryRun again = match_test::runBinary(match({"--frames", "2"}), dir.path, "kept", false);
  engine::PreferenceStore store(again.prefs);
  EXPECT_EQ(store.getInt("selected_team_player_id", -1), 5);
  EXPECT_EQ(store.getInt("selected_team_opponent_id", -1), 7);
}

TEST(App, WithoutInputTheLocalSideNeverKicksOffAndTheRunStopsAtItsFrames) {
  match_test::ScratchDir dir("app_idle");
  const BinaryRun r = match_test::runBinary(match({"--frames", "600"}), dir.path, "idle");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "stopped at 00:00 0-0\n");
  for (const auto* s : r.all("state")) EXPECT_NE((*s)["to"], "PLAYING");
  const auto* summary = r.last("summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ((*summary)["frames"], 600);
  EXPECT_EQ((*summary)["result"], nullptr);
}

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
  const long after = (*summary)["frame"].get<long>() - (*result)["frame"].get<long>();
  EXPECT_GT(after, 0);
  EXPECT_LT(after, 30) << "a few frames after the result, not more";
  // 91 minutes at 2000 game seconds per second is under three seconds of open play.
  EXPECT_LT((*summary)["frames"].get<long>(), 60 * 60);
}

}  // namespace

namespace {

TEST(App, FlagValuesOutsideTheirRangeAreRefusedWithTheRange) {
  match_test::ScratchDir dir("app_flags");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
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
      {{"--match-minutes", "5"}, "--match-minutes: 5 not in {2,4,6,8,10}"},
      {{"--difficulty", "brutal"}, "--difficulty: brutal not in {easy,normal,hard}"},
      {{"--music-volume", "101"}, "--music-volume: Value 101 not in range 0 to 100"},
      {{"--frame-cap", "75"}, "--frame-cap: 75 not in {0,30,60,120,144,240}"},
      {{"--bind", "shoot=Space"}, "--bind shoot=Space: Space is already the key of pass"},
      {{"--bind", "up=W"}, "--bind up=W: the game keeps W for itself"},
      {{"--bind", "pad.pass=Nowhere"}, "'Nowhere' names no button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args{"--headless", "--frames", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const BinaryRun r = match_test::runBinary(args, dir.path, "flags", false);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  const BinaryRun help = match_test::runBinary({"--help"}, dir.path, "help", false);
  EXPECT_NE(help.out.find("(0: no limit)"), std::string::npos) << help.out;
}

// The stored length plays unless the command line gives one, which is not stored; a stored
// length out of range is refused by name and the tuned one plays.
TEST(App, TheStoredMatchLengthPlaysAndTheCommandLinesIsForOneRun) {
  match_test::ScratchDir dir("app_length");
  const std::string prefs = (dir.path / "prefs.db").string();
  engine::PreferenceStore(prefs).setInt("MatchMinutes", 2);
  const auto frames = [&](std::vector<std::string> more, const char* name) {
    more.insert(more.end(), {"--autoplay", "--prefs", prefs});
    const BinaryRun r = match_test::runBinary(match(more), dir.path, name);
    EXPECT_EQ(r.out.rfind("FT ", 0), 0u) << r.out << r.err;
    const auto* summary = r.last("summary");
    return summary != nullptr ? (*summary)["frames"].get<long>() : 0L;
  };
  const long stored = frames({}, "stored");
  const long given = frames({"--match-minutes", "4"}, "given");
  EXPECT_LT(stored, given * 7 / 10);
  EXPECT_EQ(engine::PreferenceStore(prefs).getInt("MatchMinutes"), 2);

  engine::PreferenceStore(prefs).setInt("MatchMinutes", 7);
  const BinaryRun refused =
      match_test::runBinary(match({"--prefs", prefs, "--frames", "2"}), dir.path, "refused");
  EXPECT_NE(refused.err.find("stored MatchMinutes = 7 is refused (2, 4, 6, 8 or 10)"),
            std::string::npos)
      << refused.err;
}

// The window opens as large as it was when the game last closed, unless --window says.
TEST(App, TheWindowsSizeIsKeptFromOneLaunchToTheNext) {
  match_test::ScratchDir dir("app_window");
  const std::string prefs = (dir.path / "prefs.db").string();
  const std::string shot = (dir.path / "shot.png").string();
  const auto pngSize = [&] {
    std::ifstream in(shot, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    const auto be = [&](int at) {
      return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
    };
    return std::to_string(be(16)) + "x" + std::to_string(be(20));
  };
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The window loads the desktop's GL libraries, whose own allocations a sanitizer build's leak
  // checker blames on unnamed modules (as for the end-to-end sessions).
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string keptSanitizer = sanitizer != nullptr ? sanitizer : "";
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const BinaryRun first = match_test::runBinary(
      {"--scene", "SCENE1_Main_Menu", "--frames", "3", "--window", "800x600", "--prefs", prefs},
      dir.path, "first", false);
  const BinaryRun second = match_test::runBinary(
      {"--scene", "SCENE1_Main_Menu", "--frames", "3", "--screenshot", shot, "--prefs", prefs},
      dir.path, "second", false);
  unsetenv("SDL_VIDEODRIVER");
  if (sanitizer != nullptr) {
    setenv("ASAN_OPTIONS", keptSanitizer.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(engine::PreferenceStore(prefs).getInt("WindowWidth"), 800);
  EXPECT_EQ(engine::PreferenceStore(prefs).getInt("WindowHeight"), 600);
  EXPECT_EQ(pngSize(), "800x600");
}

TEST(App, AnOutputThatCannotBeWrittenFailsTheRun) {
  match_test::ScratchDir dir("app_full");
  const BinaryRun trace = match_test::runBinary(match({"--frames", "30", "--trace", "/dev/full"}),
                                                dir.path, "trace", false);
  EXPECT_EQ(trace.exitCode, 1);
  EXPECT_NE(trace.err.find("/dev/full: cannot write the trace file"), std::string::npos)
      << trace.err;

  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const BinaryRun shot = match_test::runBinary(
      {"--scene", "SCENE1_Main_Menu", "--frames", "2", "--screenshot", "/dev/full"}, dir.path,
      "shot", false);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(shot.exitCode, 1);
  EXPECT_NE(shot.err.find("/dev/full: cannot write the PNG"), std::string::npos) << shot.err;
}

// Without a back end (the default) a whole run from boot to full time shows a player no warning
// and no error on standard error, only where the whole log went; the log beside the store holds
// the information lines.
TEST(App, ADefaultOfflineRunShowsNoWarningAndSaysWhereTheLogIs) {
  match_test::ScratchDir dir("app_default_log");
  const apptest::OwnConfig config(dir.path);
  const char* had = std::getenv("NUTMEG_LOG");
  const std::string old = had != nullptr ? had : "";
  ::setenv("NUTMEG_LOG", "", 1);
  const BinaryRun r = match_test::runBinary({"--headless", "--autoplay", "--seed", "5"}, dir.path,
                                            "default", false);
  had != nullptr ? ::setenv("NUTMEG_LOG", old.c_str(), 1) : ::unsetenv("NUTMEG_LOG");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("FT ", 0), 0u) << r.out;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("[info]"), std::string::npos) << r.err;
  const std::filesystem::path log = dir.path / "nutmeg.log";
  EXPECT_NE(r.err.find("the whole log is in " + log.string()), std::string::npos) << r.err;
  std::ifstream in(log);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(kept.find("[info] seed 5\n"), std::string::npos) << kept.substr(0, 400);
  EXPECT_NE(kept.find("[info] RemoteConfigHandler: services: offline"), std::string::npos);
}

}  // namespace
