#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "frontend/settings_screen.hpp"
#include "tests/e2e/windowed_session.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

namespace {

using e2e::active;
using e2e::ScopedEnv;
using e2e::WindowedSession;

// A person at the keyboard of a real window: the mouse opens the screen, the arrows and Return
// work it, a key pressed on the window binds the pass, and Escape leaves one screen at a time.
TEST(SettingsWindow, TheKeyboardWorksTheScreenAndAKeyPressedOnTheWindowIsBound) {
  montest::TempFolder folder;
  const ScopedEnv data("XDG_DATA_HOME", (folder.path / "data").string());
  const ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
  const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  std::string why;
  auto session = WindowedSession::open({640, 360}, folder.path, why);
  if (!session) GTEST_SKIP() << "no offscreen GL window: " << why;
  WindowedSession& s = *session;
  std::string error;
  ASSERT_TRUE(s.scenes().loadSceneNow("SCENE1_Main_Menu", &error)) << error;
  s.frames(2);

  ASSERT_TRUE(s.click("Menu Canvas/Settings Button"));
  ASSERT_TRUE(s.click("Menu Canvas/Settings Panel/More Settings Button"));
  ASSERT_TRUE(active(s, "Settings Screen/Settings Screen Panel"));
  s.key(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(s.store().getInt("MatchMinutes"), 6);

  s.key(SDL_SCANCODE_UP);
  for (int i = 0; i < 3; ++i) s.key(SDL_SCANCODE_RIGHT);
  s.key(SDL_SCANCODE_DOWN);
  s.key(SDL_SCANCODE_RETURN);
  s.key(SDL_SCANCODE_J);
  EXPECT_EQ(s.store().getString("Key.pass"), "J");
  const auto& input = engine::Input::of(s.world());
  EXPECT_EQ(input.bindings().keyFor({engine::BindDevice::Keyboard, SDL_SCANCODE_J}),
            engine::Key::Space);

  s.key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(active(s, "Settings Screen/Settings Screen Panel"));
  EXPECT_TRUE(active(s, "Menu Canvas/Settings Panel"));
  EXPECT_FALSE(active(s, "Menu Canvas/Exit Panel"));
  s.key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(active(s, "Menu Canvas/Settings Panel"));
}

}  // namespace
