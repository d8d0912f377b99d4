#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/highlights_flow.hpp"
#include "match/autoplay.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_referee.hpp"
#include "presentation/instant_replay.hpp"
#include "presentation/scorer_time_hud.hpp"
#include "tests/e2e/windowed_session.hpp"
#include "tests/temp_folder.hpp"

namespace {

using e2e::WindowedSession;

// The game's folders under the test's own, software drawing, no sound device.
struct Home {
  montest::TempFolder folder;
  e2e::ScopedEnv data{"XDG_DATA_HOME", (folder.path / "data").string()};
  e2e::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path / "config").string()};
  e2e::ScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
  e2e::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
};

// The match scene with the built-in player, seed 1, in a 1280x720 offscreen window.
std::unique_ptr<WindowedSession> openMatch(Home& home, std::string& why) {
  auto session = WindowedSession::open({1280, 720}, home.folder.path, why);
  if (!session) return nullptr;
  session->world().random().reseed(1);
  Autoplay::install(session->world());
  session->scenes().loadScene("SCENE4_Football_Match");
  return session;
}

// The match with the built-in player (seed 1 scores after six minutes) in a window: the instant
// replay comes on with "Replay", a key pressed as a person presses it ends it, and the match
// clock stood still through it.
TEST(ReplaysOnScreen, AGoalIsShownAgainAndAKeySkipsIt) {
  Home home;
  std::string why;
  auto session = openMatch(home, why);
  if (!session) GTEST_SKIP() << "no offscreen GL window: " << why;
  WindowedSession& s = *session;
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE4_Football_Match' loaded", 1, 600));
  const InstantReplay& replay = *InstantReplay::of(s.world());
  for (int i = 0; i < 20000 && !replay.playing(); ++i) s.world().tick(WindowedSession::kFrame);
  ASSERT_TRUE(replay.playing()) << "no goal";
  const auto clocks = s.world().findObjectsOfType<ScorerTimeHUD>(true);
  ASSERT_FALSE(clocks.empty());
  const auto minutes = clocks.front()->minutes;
  const auto seconds = clocks.front()->seconds;
  s.frames(30);
  EXPECT_TRUE(replay.playing());
  s.picture().writePng(home.folder.path / "replay.png");

  s.key(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(replay.playing());
  EXPECT_EQ(matchReferee(s.world())->state, InGameState::GOAL) << "skipped before the kick-off";
  EXPECT_EQ(clocks.front()->minutes, minutes);
  EXPECT_EQ(clocks.front()->seconds, seconds);
}

// The match with the built-in player in a window, its rules ticked without drawing up to full
// time; then the result menu's "Highlights" is clicked with the mouse, and the picture shows
// them without the menu's panel, until Escape brings the menu back.
TEST(ReplaysOnScreen, AClickOnTheResultMenuPlaysTheHighlightsAndEscapeBringsTheMenuBack) {
  Home home;
  std::string why;
  auto session = openMatch(home, why);
  if (!session) GTEST_SKIP() << "no offscreen GL window: " << why;
  WindowedSession& s = *session;
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE4_Football_Match' loaded", 1, 600));
  HighlightsFlow* menu = nullptr;
  for (int i = 0; i < 40000 && menu == nullptr; ++i) {
    s.world().tick(WindowedSession::kFrame);
    for (HighlightsFlow* f : s.world().findObjectsOfType<HighlightsFlow>(true))
      if (f->gameObject().activeInHierarchy()) menu = f;
  }
  ASSERT_NE(menu, nullptr) << "no result menu";
  s.frames(3);
  const std::string path = "Match Menus/" + menu->gameObject().name();
  const InstantReplay& replay = *InstantReplay::of(s.world());
  ASSERT_FALSE(replay.clips().empty()) << "seed 1 scores";

  ASSERT_TRUE(s.click(path + "/Highlights Button"));
  EXPECT_TRUE(menu->playing());
  EXPECT_TRUE(replay.highlightsPlaying());
  s.frames(120);
  EXPECT_FALSE(s.find(path + "/Highlights Button")->activeInHierarchy());
  s.picture().writePng(home.folder.path / "highlights.png");
  EXPECT_TRUE(std::filesystem::exists(home.folder.path / "highlights.png"));

  s.key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(replay.highlightsPlaying());
  s.frames(2);
  EXPECT_FALSE(menu->playing());
  EXPECT_TRUE(s.find(path + "/Highlights Button")->activeInHierarchy());
}

}  // namespace
