#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/main_menu_script.hpp"
#include "frontend/pause_menu_script.hpp"
#include "frontend/result_menu_script.hpp"
#include "frontend/settings_screen.hpp"
#include "frontend/splash_screen.hpp"
#include "match/autoplay.hpp"
#include "monetisation/rate_script.hpp"
#include "notices/in_game_notice.hpp"
#include "presentation/scorer_time_hud.hpp"
#include "tests/e2e/windowed_session.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::active;
using e2e::playToFullTime;
using e2e::pressInto;
using e2e::ScopedEnv;
using e2e::WindowedSession;

using e2e::Home;

std::string clipboard() {
  char* text = SDL_GetClipboardText();
  std::string out = text != nullptr ? text : "";
  SDL_free(text);
  return out;
}

// Every active widget's rectangle lies inside the window.
std::vector<std::string> widgetsOutside(WindowedSession& s, const std::string& screen) {
  std::vector<std::string> out;
  const glm::vec2 px = s.size();
  for (engine::GameObject* o : s.world().objects(false)) {
    const auto* r = o->getComponent<engine::RectLayout>();
    if (r == nullptr || r->canvas() == nullptr) continue;
    const glm::vec4 q = r->screenRect();
    if (q.x < -0.5f || q.y < -0.5f || q.x + q.z > px.x + 0.5f || q.y + q.w > px.y + 0.5f)
      out.push_back(screen + ": " + o->name());
  }
  return out;
}

// The pixels of a panel's backing that none of the panel's own widgets covers: each must be the
// backing's colour, whatever lies below the panel (the logo, buttons, the match, the bars).
// Text may run a little past its rectangle, so the panel's labels are given a margin.
std::vector<std::string> bleedThrough(WindowedSession& s, const std::string& screen,
                                      const std::string& panelPath) {
  std::vector<std::string> out;
  engine::GameObject* panel = s.find(panelPath);
  if (panel == nullptr || !panel->activeInHierarchy()) return {screen + ": no panel shown"};
  const auto* image = panel->getComponent<engine::Image>();
  const glm::vec4 back = panel->getComponent<engine::RectLayout>()->screenRect();
  const glm::ivec3 want = glm::ivec3(glm::round(glm::vec3(image->colour) * 255.0f));
  std::vector<glm::vec4> own;
  for (engine::RectLayout* r : panel->getComponentsInChildren<engine::RectLayout>(false)) {
    if (&r->gameObject() == panel) continue;
    const float margin = r->gameObject().getComponent<engine::Text>() != nullptr ? 24.0f : 1.0f;
    const glm::vec4 q = r->screenRect();
    own.push_back({q.x - margin, q.y - margin, q.z + 2 * margin, q.w + 2 * margin});
  }
  int checked = 0;
  int wrong = 0;
  const engine::Screenshot& shot = s.picture();
  for (int y = static_cast<int>(back.y) + 1; y < static_cast<int>(back.y + back.w) - 1; y += 2) {
    for (int x = static_cast<int>(back.x) + 1; x < static_cast<int>(back.x + back.z) - 1; x += 2) {
      bool covered = false;
      for (const glm::vec4& q : own)
        covered = covered || (x >= q.x && x < q.x + q.z && y >= q.y && y < q.y + q.w);
      if (covered) continue;
      ++checked;
      const glm::u8vec4 p = shot.pixel(x, y);
      if (std::abs(p.x - want.x) > 3 || std::abs(p.y - want.y) > 3 || std::abs(p.z - want.z) > 3)
        ++wrong;
    }
  }
  if (checked < 50) out.push_back(screen + ": hardly any backing left to judge");
  if (wrong > 0)
    out.push_back(screen + ": " + std::to_string(wrong) + " of " + std::to_string(checked) +
                  " backing pixels show something else");
  return out;
}

// Something is drawn in the window besides one flat colour.
bool drawsSomething(const engine::Screenshot& shot) {
  const glm::u8vec4 first = shot.pixel(0, 0);
  for (int y = 0; y < shot.height; y += 3)
    for (int x = 0; x < shot.width; x += 3)
      if (shot.pixel(x, y) != first) return true;
  return false;
}

// The window size a case runs at, as "1280x720".
struct WindowPixels {
  glm::ivec2 px;
};
void PrintTo(const WindowPixels& size, std::ostream* os) { *os << size.px.x << "x" << size.px.y; }

class EveryScreen : public ::testing::TestWithParam<WindowPixels> {};

TEST_P(EveryScreen, KeepsItsContentInsideTheWindowAndItsPanelsOpaque) {
  Home home;
  std::string why;
  auto session = WindowedSession::open(GetParam().px, home.folder.path, why);
  if (!session) GTEST_SKIP() << "no offscreen GL window: " << why;
  WindowedSession& s = *session;
  std::vector<std::string> faults;
  const auto judge = [&](const std::string& screen, const std::string& panel = "") {
    s.frames(2);
    if (!drawsSomething(s.picture())) faults.push_back(screen + ": nothing drawn");
    for (const auto& f : widgetsOutside(s, screen)) faults.push_back(f);
    if (!panel.empty())
      for (const auto& f : bleedThrough(s, screen, panel)) faults.push_back(f);
  };
  const auto load = [&](const std::string& scene) {
    std::string error;
    ASSERT_TRUE(s.scenes().loadSceneNow(scene, &error)) << error;
  };

  load("SCENE0_Pre_Loader");
  judge("privacy page", "Boot Canvas/Privacy Page");
  RateScript::instance->ShowRate();
  judge("rate pop-up", "AdController/Rate Canvas/Rate Pop Up");
  RateScript::instance->CloseRate();
  // The result menus below are judged without the pop-up over them.
  s.store().setString("RateSubmitted", "true");

  load("TaptoPlay");
  judge("tap to play");
  s.world().findObjectOfType<SplashScreen>()->LoadNextScene();
  judge("loading page", "Splash Canvas/Loading Page");

  load("SCENE1_Main_Menu");
  judge("main menu");
  auto* menu = s.world().findObjectOfType<MainMenuScript>();
  menu->SettingsMenuShow();
  judge("settings", "Menu Canvas/Settings Panel");
  auto* settings = s.world().findObjectOfType<SettingsScreen>();
  settings->open();
  judge("settings screen", "Settings Screen/Settings Screen Panel");
  // Up to the page buttons and over to the keys, the page with the most rows.
  s.key(SDL_SCANCODE_UP);
  for (int i = 0; i < 3; ++i) s.key(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(settings->page(), SettingsScreen::Page::Keys);
  judge("settings screen, keys", "Settings Screen/Settings Screen Panel");
  settings->close();
  menu->SettingsMenuHide();
  menu->ExitMenuShow();
  judge("exit", "Menu Canvas/Exit Panel");

  load("SCENE2_Select_Player");
  judge("team");
  load("SCENE3_Select_Opponent");
  judge("opponent");

  load("SCENE4_Football_Match");
  s.frames(10);
  judge("match");
  s.world().findObjectOfType<PauseMenuScript>(true)->showPauseMenu("pause");
  judge("pause", "Match Menus/Pause Menu");
  s.world().findObjectOfType<SettingsScreen>()->open();
  judge("settings screen over the pause", "Settings Screen/Settings Screen Panel");
  s.world().findObjectOfType<SettingsScreen>()->close();
  s.world().findObjectOfType<PauseMenuScript>(true)->resumeGame();
  for (const char* m : {"Win Menu", "Lose Menu", "Draw Menu"}) {
    const std::string path = std::string("Match Menus/") + m;
    auto* result = s.find(path)->getComponent<ResultMenuScript>();
    result->showPauseMenu("abc");
    judge(m, path);
    result->resumeGame();
  }

  InGameNotice::show(s.world(), "Copied to the clipboard, ready to paste:\nI'm Playing Nutmeg");
  // The notice is a strip of text whose label fills the panel, so only its place in the window
  // is judged.
  judge("notice");
  EXPECT_TRUE(active(s, "In-Game Notice/Panel"));
  s.find("In-Game Notice")->setActive(false);
  s.scenes().loadScene("SCENE9_Missing");
  s.frame();
  judge("scene error", "Scene Error Screen/Scrim");

  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryScreen,
                         ::testing::Values(WindowPixels{{1280, 720}}, WindowPixels{{844, 390}},
                                           WindowPixels{{390, 844}}),
                         [](const auto& info) {
                           return "w" + std::to_string(info.param.px.x) + "x" +
                                  std::to_string(info.param.px.y);
                         });

// A player's way through the front end and two matches, by presses only, with no program on
// the desktop to open links.
TEST(PressesAnswer, LinksRatingResultsBackKeyAndScreenshotShareInOneSession) {
  Home home;
  const fs::path noPrograms = home.folder.path / "bin";
  fs::create_directories(noPrograms);
  const ScopedEnv path("PATH", noPrograms.string());
  std::string why;
  auto session = WindowedSession::open({640, 360}, home.folder.path, why);
  if (!session) GTEST_SKIP() << "no offscreen GL window: " << why;
  WindowedSession& s = *session;

  ASSERT_TRUE(e2e::boot(s));
  pressInto(s, "Boot Canvas/Privacy Page/Privacy Continue Button", "TaptoPlay");
  pressInto(s, "Splash Canvas/Tap To Play Button", "SCENE1_Main_Menu");

  // A link with nothing to open it: the notice shows it, the clipboard holds it.
  ASSERT_TRUE(s.click("Menu Canvas/Rate Button"));
  ASSERT_TRUE(s.waitForLog("Notice: This link could not be opened here"));
  const std::string store = "https://play.google.com/store/apps/details?id=com.nutmeg.football";
  EXPECT_NE(InGameNotice::shown(s.world()).find(store), std::string::npos)
      << InGameNotice::shown(s.world());
  EXPECT_EQ(clipboard(), store);
  ASSERT_TRUE(s.click("In-Game Notice/Panel"));
  EXPECT_EQ(InGameNotice::shown(s.world()), "");

  // The back key closes an open panel first, and walks back one screen at a time.
  ASSERT_TRUE(s.click("Menu Canvas/Settings Button"));
  EXPECT_TRUE(active(s, "Menu Canvas/Settings Panel"));
  s.key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(active(s, "Menu Canvas/Settings Panel"));
  EXPECT_EQ(s.scenes().activeSceneName(), "SCENE1_Main_Menu");
  pressInto(s, "Menu Canvas/Play Button", "SCENE2_Select_Player");
  pressInto(s, "Select Canvas/Next Button", "SCENE3_Select_Opponent");
  s.key(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE2_Select_Player' loaded", 2));
  s.frames(1);
  s.key(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE1_Main_Menu' loaded", 2));
  s.frames(1);
  EXPECT_TRUE(active(s, "Menu Canvas/Play Button"));

  // Into a match, which the built-in player plays; the clock runs fast (a setting of the scene).
  Autoplay::install(s.world());
  pressInto(s, "Menu Canvas/Play Button", "SCENE2_Select_Player", 3);
  pressInto(s, "Select Canvas/Next Button", "SCENE3_Select_Opponent", 2);
  ASSERT_TRUE(s.click("Select Canvas/Next Button"));
  ASSERT_TRUE(playToFullTime(s, 1));
  s.frames(2);

  // The result menu names both teams and the score; the rate pop-up is over it.
  const MatchFigures& f = MatchTrace::of(s.world())->figures();
  const std::string menu = e2e::resultMenu(s);
  ASSERT_TRUE(active(s, menu)) << f.result;
  const auto label = [&](const std::string& name) {
    return s.find(menu + "/" + name)->getComponent<engine::Text>()->text;
  };
  EXPECT_EQ(label("Home Name"), "Argentina");
  EXPECT_EQ(label("Away Name"), "Brazil");
  EXPECT_EQ(label("Score"), std::to_string(f.score[0]) + " - " + std::to_string(f.score[1]));
  EXPECT_NE(label("Figures").find("Possession"), std::string::npos);
  EXPECT_NE(s.find(menu + "/Home Flag")->getComponent<engine::Image>()->sprite, nullptr);
  EXPECT_EQ(s.logCount("rateCount 0"), 1);
  ASSERT_TRUE(active(s, "AdController/Rate Canvas/Rate Pop Up"));

  // The back key closes the pop-up before anything else; the result menu stays.
  s.key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(active(s, "AdController/Rate Canvas/Rate Pop Up"));
  EXPECT_TRUE(active(s, menu));
  RateScript::instance->ShowRate();  // as the next rate check would

  // Five stars and submit: stored for good, and the store page (which cannot open) is shown.
  const int notices = s.logCount("Notice: ");
  ASSERT_TRUE(s.click("AdController/Rate Canvas/Rate Pop Up/Panel/Star 5 Button"));
  ASSERT_TRUE(s.click("AdController/Rate Canvas/Rate Pop Up/Panel/Rate Submit Button"));
  EXPECT_FALSE(active(s, "AdController/Rate Canvas/Rate Pop Up"));
  EXPECT_EQ(s.store().getString("RateSubmitted"), "true");
  EXPECT_EQ(s.logCount("Notice: "), notices + 1);

  // A screenshot share writes the file and says where it is.
  ASSERT_TRUE(s.click(menu + "/Share Button"));
  ASSERT_TRUE(s.waitForLog("Screenshot for sharing written to", 1, 10));
  const fs::path shot = home.folder.path / "cache" / "nutmeg" / "screenshot.png";
  EXPECT_TRUE(fs::exists(shot));
  ASSERT_TRUE(s.waitForLog("Notice: Screenshot saved", 1, 10));
  EXPECT_NE(InGameNotice::shown(s.world()).find(shot.string()), std::string::npos);
  EXPECT_EQ(engine::Screenshot::readPng(shot).width, s.size().x);

  // Another match to its end: the rate check runs again and does not open the pop-up.
  ASSERT_TRUE(s.click(menu + "/Restart Button"));
  ASSERT_TRUE(playToFullTime(s, 2));
  s.frames(2);
  EXPECT_EQ(s.logCount("rateCount"), 1);
  EXPECT_FALSE(active(s, "AdController/Rate Canvas/Rate Pop Up"));
}

}  // namespace
