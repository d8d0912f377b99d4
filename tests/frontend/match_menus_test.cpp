#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "frontend/back_key_pause.hpp"
#include "frontend/draw_menu_script.hpp"
#include "frontend/lose_menu_script.hpp"
#include "frontend/pause_menu_script.hpp"
#include "frontend/win_menu_script.hpp"
#include "match/result_menu_screen.hpp"
#include "tests/frontend/frontend_test_support.hpp"

using Strings = std::vector<std::string>;

namespace {

/// The match scene's menus: the pause menu and the three result menus, each authored hidden,
/// and the back key's pause.
struct MatchMenus : fetest::FrontendWorld {
  PauseMenuScript* pause = nullptr;
  std::vector<ResultMenuScript*> results;
  BackKeyPause* backKey = nullptr;

  explicit MatchMenus(bool resultsAuthoredShown = false) {
    scenes->loadSceneNow("SCENE4_Football_Match");
    engine::GameObject& canvas = world.createObject("Match Menus");
    world.beginBatch();
    pause = &menu<PauseMenuScript>(canvas, "Pause Menu", false);
    results.push_back(&menu<WinMenuScript>(canvas, "Win Menu", resultsAuthoredShown));
    results.push_back(&menu<LoseMenuScript>(canvas, "Lose Menu", resultsAuthoredShown));
    results.push_back(&menu<DrawMenuScript>(canvas, "Draw Menu", resultsAuthoredShown));
    backKey = &canvas.addComponent<BackKeyPause>();
    backKey->pauseMenu = pause;
    for (ResultMenuScript* r : results) backKey->resultMenus.push_back(&r->gameObject());
    world.endBatch();
  }

  template <class Menu>
  Menu& menu(engine::GameObject& canvas, const std::string& name, bool shown) {
    engine::GameObject& o = world.createObject(name, &canvas);
    o.setActive(shown);
    return o.addComponent<Menu>();
  }

  void pressBack() {
    input->setKey(engine::Key::Escape, true);
    frames(1);
    input->setKey(engine::Key::Escape, false);
    frames(1);
  }
  float timeScale() { return world.time().timeScale(); }
};

/// Runs an action once, in the per-frame step of the next frame.
class DuringNextFrame : public engine::Component {
 public:
  std::function<void()> action;

 protected:
  void onUpdate() override {
    if (!action) return;
    const std::function<void()> run = std::move(action);
    action = nullptr;
    run();
  }
};

/// Full time as the referee makes it: the scale goes to 0, then the menu's own show step runs
/// through the interface the referee knows.
void fullTime(MatchMenus& f, ResultMenuScript& menu) {
  f.world.time().setTimeScale(0.0f);
  ResultMenuScreen& screen = menu;
  screen.showPauseMenu("");
}

TEST(PauseMenuScript, PausingThenResumingRunsTheMatchAtFullSpeedWhateverRanBefore) {
  MatchMenus f;
  f.frames(1);
  f.world.time().setTimeScale(0.5f);
  f.pause->showPauseMenu("pause");
  EXPECT_EQ(f.timeScale(), 0.0f);
  EXPECT_TRUE(f.pause->gameObject().activeSelf());
  const double clock = f.world.time().time();
  f.frames(30);
  EXPECT_EQ(f.world.time().time(), clock);
  f.pause->resumeGame();
  EXPECT_EQ(f.timeScale(), 1.0f);
  EXPECT_FALSE(f.pause->gameObject().activeSelf());
  EXPECT_TRUE(f.takeAdCalls().empty());
}

TEST(PauseMenuScript, MainMenuLeavesFullSpeedAndRestartReloadsTheMatch) {
  {
    MatchMenus f;
    f.pause->showPauseMenu("pause");
    f.pause->goToMainMenu();
    f.frames(1);
    EXPECT_EQ(f.activeScene(), "SCENE1_Main_Menu");
    EXPECT_EQ(f.timeScale(), 1.0f);
  }
  MatchMenus f;
  f.frames(1);
  f.pause->showPauseMenu("pause");
  f.pause->restartGame();
  f.frames(1);
  EXPECT_EQ(f.activeScene(), "SCENE4_Football_Match");
  EXPECT_EQ(f.world.find("Pause Menu", true), nullptr);
}

// Resuming stays in the finished match and gives back the scale found at full time; the two
// ways out of the match run the game at its own pace again, so that the front end's timers and
// preview players move.
TEST(ResultMenus, ResumeKeepsTheFullTimeScaleAndLeavingTheMatchRunsAtFullSpeed) {
  const struct {
    void (ResultMenuScript::*action)();
    const char* scene;
    float scale;
  } actions[] = {{&ResultMenuScript::resumeGame, "SCENE4_Football_Match", 0.0f},
                 {&ResultMenuScript::goToMainMenu, "SCENE1_Main_Menu", 1.0f},
                 {&ResultMenuScript::restartGame, "SCENE4_Football_Match", 1.0f}};
  for (size_t m = 0; m < 3; ++m) {
    for (const auto& a : actions) {
      MatchMenus f;
      f.frames(1);
      ResultMenuScript& menu = *f.results[m];
      fullTime(f, menu);
      EXPECT_TRUE(menu.gameObject().activeSelf());
      f.frames(1);
      f.takeAdCalls();
      // The button is pressed during a frame, in which the referee's full-time step then stops
      // time again.
      f.add<DuringNextFrame>(f.world.createObject("Finger"), [&](DuringNextFrame& d) {
        d.action = [&] {
          (menu.*a.action)();
          f.world.time().setTimeScale(0.0f);
        };
      });
      f.frames(1);
      EXPECT_EQ(f.takeAdCalls(), Strings{"ShowMediumBannerAd"});
      EXPECT_EQ(f.timeScale(), a.scale) << "menu " << m << " to " << a.scene;
      EXPECT_EQ(f.activeScene(), a.scene);
    }
  }
}

TEST(ResultMenus, OpenedFromARunningMatchTheyGiveBackItsScale) {
  MatchMenus f;
  f.frames(1);
  f.world.time().setTimeScale(1.0f);
  f.results[0]->showPauseMenu("");
  EXPECT_EQ(f.timeScale(), 0.0f);
  f.results[0]->resumeGame();
  EXPECT_EQ(f.timeScale(), 1.0f);
  EXPECT_FALSE(f.results[0]->gameObject().activeSelf());
}

TEST(ResultMenus, EachShowingAsksForAnInterstitialThenTheMediumBanner) {
  MatchMenus f;
  f.frames(1);
  ResultMenuScript& draw = *f.results[2];
  fullTime(f, draw);
  f.frames(3);
  EXPECT_TRUE(draw.gameObject().activeSelf());
  // The referee repeats its full-time step every frame; a menu already shown asks for nothing.
  fullTime(f, draw);
  f.frames(1);
  EXPECT_EQ(f.takeAdCalls(), (Strings{"ShowInterstitial", "ShowMediumBannerAd"}));
  draw.resumeGame();
  fullTime(f, draw);
  EXPECT_EQ(f.takeAdCalls(),
            (Strings{"ShowMediumBannerAd", "ShowInterstitial", "ShowMediumBannerAd"}));
  draw.restartGame();
  EXPECT_EQ(f.takeAdCalls(), Strings{"ShowMediumBannerAd"});
}

TEST(ResultMenus, MenusAuthoredShownHideThemselvesWhenTheyFirstRun) {
  MatchMenus f(true);
  EXPECT_EQ(f.takeAdCalls().size(), 6u);
  f.frames(1);
  for (ResultMenuScript* menu : f.results) EXPECT_FALSE(menu->gameObject().activeSelf());
  EXPECT_EQ(f.timeScale(), 1.0f);
}

TEST(ResultMenus, TheBackKeyOpensTheShownMenuAgainAndLeavesThePauseMenuShut) {
  MatchMenus f;
  f.frames(1);
  f.world.time().setTimeScale(1.0f);
  f.results[1]->showPauseMenu("");
  f.frames(1);
  f.pressBack();
  EXPECT_TRUE(f.results[1]->gameObject().activeSelf());
  EXPECT_FALSE(f.pause->gameObject().activeSelf());
  // The second opening saved the scale it found, 0.
  f.results[1]->resumeGame();
  EXPECT_EQ(f.timeScale(), 0.0f);
}

TEST(BackKeyPause, OpensThePauseMenuDuringPlayAndResumesFromIt) {
  MatchMenus f;
  f.frames(1);
  f.pressBack();
  EXPECT_TRUE(f.pause->gameObject().activeSelf());
  EXPECT_EQ(f.timeScale(), 0.0f);
  f.pressBack();
  EXPECT_FALSE(f.pause->gameObject().activeSelf());
  EXPECT_EQ(f.timeScale(), 1.0f);
}

}  // namespace
