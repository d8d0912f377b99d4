#include <gtest/gtest.h>

#include <string>

#include "engine/ui/focus_navigation.hpp"
#include "engine/ui/text.hpp"
#include "tests/e2e/windowed_session.hpp"

namespace {

using e2e::active;
using e2e::Home;
using e2e::WindowedSession;

std::string focusedName(WindowedSession& s) {
  const engine::GameObject* o = engine::FocusNavigation::of(s.world())->focused();
  return o != nullptr ? o->name() : "";
}

// Walks the focus by the arrows (each way up to four presses, three rounds) until it is on
// `name`; whether it got there.
bool focusOn(WindowedSession& s, const std::string& name) {
  const SDL_Scancode ways[] = {SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP,
                               SDL_SCANCODE_LEFT};
  for (int round = 0; round < 3; ++round) {
    for (SDL_Scancode way : ways) {
      for (int i = 0; i < 4; ++i) {
        if (focusedName(s) == name) return true;
        s.key(way);
      }
    }
  }
  return focusedName(s) == name;
}

// A player with a keyboard (a gamepad's d-pad and A give the same keys) goes from the first
// launch to the opponent screen without the mouse: the arrows move a visible focus, Return and
// Space press, and on the team screens Left and Right change the team.
TEST(KeyboardMenus, TheArrowsMoveAVisibleFocusReturnPressesAndLeftRightChangeTheTeam) {
  Home home;
  std::string why;
  auto session = WindowedSession::open({1280, 720}, home.folder.path, why);
  if (!session) GTEST_SKIP() << "no offscreen GL window: " << why;
  WindowedSession& s = *session;
  ASSERT_TRUE(e2e::boot(s));

  // No focus until an arrow is pressed; Return alone does nothing.
  s.key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(focusedName(s), "");
  EXPECT_FALSE(active(s, "Focus Frame"));
  s.key(SDL_SCANCODE_DOWN);
  EXPECT_NE(focusedName(s), "");
  EXPECT_TRUE(active(s, "Focus Frame")) << "the focus is not shown";
  ASSERT_TRUE(focusOn(s, "Privacy Continue Button")) << focusedName(s);
  s.key(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(s.waitForLog("Scene 'TaptoPlay' loaded"));
  s.frames(2);
  s.key(SDL_SCANCODE_DOWN);
  s.key(SDL_SCANCODE_SPACE);  // a gamepad's A
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE1_Main_Menu' loaded"));
  s.frames(2);

  // The first arrow lands on the top-left control; each arrow goes the way it points.
  s.key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(focusedName(s), "Share Button");
  const auto x = [&] {
    return engine::FocusNavigation::of(s.world())
        ->focused()
        ->getComponent<engine::RectLayout>()
        ->screenRect()
        .x;
  };
  const float before = x();
  s.key(SDL_SCANCODE_RIGHT);
  EXPECT_GT(x(), before);
  const float middle = x();
  s.key(SDL_SCANCODE_LEFT);
  EXPECT_LT(x(), middle);
  // Settings by the arrows, then its panel's controls only: the menu under it is not reached.
  ASSERT_TRUE(focusOn(s, "Settings Button")) << focusedName(s);
  s.key(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(active(s, "Menu Canvas/Settings Panel"));
  s.key(SDL_SCANCODE_DOWN);
  engine::GameObject* inPanel = engine::FocusNavigation::of(s.world())->focused();
  ASSERT_NE(inPanel, nullptr);
  EXPECT_EQ(inPanel->parent()->name(), "Settings Panel") << inPanel->name();
  s.key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(active(s, "Menu Canvas/Settings Panel"));

  ASSERT_TRUE(focusOn(s, "Play Button")) << focusedName(s);
  s.key(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE2_Select_Player' loaded"));
  s.frames(2);

  // Left and Right change the team shown, whatever has the focus.
  const auto team = [&] {
    return s.find("Select Canvas/Team Name")->getComponent<engine::Text>()->text;
  };
  const std::string first = team();
  s.key(SDL_SCANCODE_RIGHT);
  EXPECT_NE(team(), first);
  s.key(SDL_SCANCODE_LEFT);
  EXPECT_EQ(team(), first);
  s.key(SDL_SCANCODE_RIGHT);
  const std::string chosen = team();
  ASSERT_TRUE(focusOn(s, "Next Button")) << focusedName(s);
  s.key(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE3_Select_Opponent' loaded"));
  EXPECT_EQ(s.store().getInt("selected_team_player_id", -1) >= 0, true);
  EXPECT_NE(chosen, first);
}

}  // namespace
