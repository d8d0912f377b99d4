/*
 * Tests the way from launch to the main menu piece by piece: the boot fill bar, the splash, the
 * loading page it shows and the component that forwards to the menu. The fixtures build on
 * fetest::FrontendWorld, whose scene files are empty unless a test writes one, so a scene change
 * is read from the active scene's name. Pages under test are switched off before their components
 * are added, and activating them starts the behaviour. Ad requests come from takeAdCalls(), which
 * also empties the record, so each check covers only what followed the previous one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/enter_game.hpp"
#include "frontend/image_fill_controller.hpp"
#include "frontend/splash_screen.hpp"
#include "frontend/timer_loading.hpp"
#include "monetisation/ad_controller.hpp"
#include "tests/frontend/frontend_test_support.hpp"

using Strings = std::vector<std::string>;

namespace {

TEST(TimerLoadingPercent, RoundsHalvesToTheEvenNeighbour) {
  const struct {
    float p;
    int percent;
  } cases[] = {{0.0f, 0},  {0.125f, 12}, {0.375f, 38},  {0.625f, 62}, {0.875f, 88},
               {0.5f, 50}, {0.994f, 99}, {0.996f, 100}, {1.0f, 100}};
  for (const auto& c : cases) EXPECT_EQ(TimerLoading::percentOf(c.p), c.percent) << "p = " << c.p;
}

/// A loading page on an inactive object, counting one second in frames of an eighth.
struct LoadingPage : fetest::FrontendWorld {
  engine::GameObject& page = world.createObject("Loading Page");
  engine::Text& label = page.addComponent<engine::Text>();
  engine::Image& bar = page.addComponent<engine::Image>();
  TimerLoading* timer = nullptr;
  int actionRuns = 0;

  explicit LoadingPage(bool reactAd) {
    // Switched off before the timer is added, so that counting starts when a test activates the
    // page and not during construction.
    page.setActive(false);
    timer = &add<TimerLoading>(page, [&](TimerLoading& t) {
      t.counterText = &label;
      t.barFill = &bar;
      t.duration = 1.0f;
      t.CanShowReactAd = reactAd;
      t.Action.add([this] { ++actionRuns; });
    });
  }

  /// The label after each frame of an eighth of a second.
  Strings count(int frameCount) {
    Strings labels;
    for (int i = 0; i < frameCount; ++i) {
      world.frame(0.125f);
      labels.push_back(label.text);
    }
    return labels;
  }
};

TEST(TimerLoading, CountsOnScaledTimeThenShowsFullAndRunsItsActionOnce) {
  LoadingPage f(true);
  montest::LogCapture log;
  // This frame gives the clock a frame time of 0.125 s before the page is shown. Without it the
  // first step would have no elapsed time to count.
  f.world.frame(0.125f);
  f.page.setActive(true);
  // The routine's first step runs at once, with the frame's time.
  EXPECT_EQ(f.label.text, "Loading 12%");
  EXPECT_FLOAT_EQ(f.bar.fillAmount(), 0.125f);
  EXPECT_EQ(f.takeAdCalls(), Strings{"ShowMediumBannerAd"});

  // The count stands at 0.125 on activation, so seven frames bring it to 1.0. The eighth leaves
  // the label at 100%, and by then the action has run.
  EXPECT_EQ(f.count(8), (Strings{"Loading 25%", "Loading 38%", "Loading 50%", "Loading 62%",
                                 "Loading 75%", "Loading 88%", "Loading 100%", "Loading 100%"}));
  EXPECT_EQ(f.actionRuns, 1);
  EXPECT_EQ(f.takeAdCalls(), Strings{"HideMediumBannerAd"});
  EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "Completed"), 1);
  // Four frames past the end show that the finished count does not run its action again.
  f.count(4);
  EXPECT_EQ(f.actionRuns, 1);
}

TEST(TimerLoading, StandsStillAtTimeScaleZeroAndAsksForNoBannerWithoutItsFlag) {
  LoadingPage f(false);
  f.world.time().setTimeScale(0.0f);
  f.page.setActive(true);
  // Forty frames of an eighth are five seconds, five times the duration, so a count on unscaled
  // time would have finished.
  f.count(40);
  EXPECT_EQ(f.label.text, "Loading 0%");
  EXPECT_EQ(f.actionRuns, 0);
  EXPECT_TRUE(f.takeAdCalls().empty());
}

TEST(TimerLoading, StartsAgainFromZeroEachTimeItsPageIsShown) {
  LoadingPage f(false);
  f.world.frame(0.125f);
  f.page.setActive(true);
  f.count(4);
  // One step on activation and four frames make 5 x 0.125 = 0.625, which rounds to 62.
  ASSERT_EQ(f.label.text, "Loading 62%");
  f.page.setActive(false);
  f.count(2);
  f.page.setActive(true);
  EXPECT_EQ(f.label.text, "Loading 12%");
  f.count(8);
  EXPECT_EQ(f.label.text, "Loading 100%");
  // A single run means that the count cut off at 62% never reached its action, neither while
  // hidden nor after the restart.
  EXPECT_EQ(f.actionRuns, 1);
}

/// The boot bar on an inactive panel, as the facade finds it.
struct BootBar : fetest::FrontendWorld {
  engine::GameObject& panel = world.createObject("Loading Panel");
  engine::Image& bar = panel.addComponent<engine::Image>();
  ImageFillController* filler = nullptr;

  BootBar() {
    panel.setActive(false);
    filler = &add<ImageFillController>(panel, [&](ImageFillController& c) { c.fillSlider = &bar; });
  }
};

TEST(ImageFillController, FillsOverItsTimeThenOpensTheSplashAndNotesTheShopState) {
  BootBar f;
  // A value other than 0 is stored first, so the later check proves that the controller wrote the
  // 0. The fallback of -1 there tells a stored 0 from a missing key.
  f.store().setInt("ShopFlowState", 7);
  f.panel.setActive(true);
  EXPECT_FLOAT_EQ(f.bar.fillAmount(), 0.0f);
  // Four frames of 0.25 s fill half the bar, so the whole fill takes two seconds.
  f.run(1.0f, 0.25f);
  EXPECT_NEAR(f.bar.fillAmount(), 0.5f, 1e-4f);
  EXPECT_EQ(f.store().getInt("ShopFlowState", -1), 0);
  EXPECT_EQ(f.activeScene(), "SCENE0_Pre_Loader");
  f.run(1.0f, 0.25f);
  EXPECT_FLOAT_EQ(f.bar.fillAmount(), 1.0f);
  EXPECT_EQ(f.activeScene(), "TaptoPlay");
}

TEST(ImageFillController, RestartsFromEmptyWhenEnabledASecondTime) {
  BootBar f;
  f.panel.setActive(true);
  f.run(1.5f, 0.25f);
  ASSERT_NEAR(f.bar.fillAmount(), 0.75f, 1e-4f);
  // Switching off the component alone, with its panel still active, must be enough to drop the
  // progress. Had the 0.75 been kept, the next second's 0.5 would have filled the bar and opened
  // the splash too early.
  f.filler->setEnabled(false);
  f.run(1.0f, 0.25f);
  f.filler->setEnabled(true);
  EXPECT_FLOAT_EQ(f.bar.fillAmount(), 0.0f);
  f.run(1.0f, 0.25f);
  EXPECT_NEAR(f.bar.fillAmount(), 0.5f, 1e-4f);
  EXPECT_EQ(f.activeScene(), "SCENE0_Pre_Loader");
  f.run(1.0f, 0.25f);
  EXPECT_EQ(f.activeScene(), "TaptoPlay");
}

/// The splash with its loading page in the "TaptoPlay" scene, and a facade registered as the
/// boot scene leaves it.
struct Splash : fetest::FrontendWorld {
  engine::GameObject* page = nullptr;
  SplashScreen* splash = nullptr;

  explicit Splash(bool withFacade) {
    // Loaded before the objects are made, because a scene change removes the objects of the scene
    // it leaves.
    scenes->loadSceneNow("TaptoPlay");
    if (withFacade) world.createObject("AdController").addComponent<AdController>();
    engine::GameObject& canvas = world.createObject("Splash Canvas");
    page = &world.createObject("Loading Page", &canvas);
    page->setActive(false);
    auto& timer = add<TimerLoading>(*page, [&](TimerLoading& t) {
      t.counterText = &page->addComponent<engine::Text>();
      t.barFill = &page->addComponent<engine::Image>();
    });
    splash = &add<SplashScreen>(canvas, [&](SplashScreen& s) { s.loadingPage = &timer; });
  }
};

TEST(SplashScreen, AsksForTheTopBannersThenAnAppOpenAdOnItsTimers) {
  for (bool facade : {true, false}) {
    Splash f(facade);
    f.run(0.2f);
    // Drops whatever came in the first 0.2 s, so the banners have to arrive between 0.2 and 0.35
    // s. The app-open request then has to fall in the 0.2 s after that, and it comes only with a
    // facade present.
    f.takeAdCalls();
    f.run(0.15f);
    EXPECT_EQ(f.takeAdCalls(), (Strings{"ShowTopRightBannerAd", "ShowTopLeftBannerAd"}));
    f.run(0.2f);
    EXPECT_EQ(f.takeAdCalls(), facade ? Strings{"ShowAppOpenAd"} : Strings{})
        << "facade " << facade;
    f.splash->HideTopBanners();
    EXPECT_EQ(f.takeAdCalls(), (Strings{"HideTopLeftBannerAd", "HideTopRightBannerAd"}));
  }
}

TEST(SplashScreen, TheTapShowsTheLoadingPageAndOpensBuildPositionTwoFiveSecondsLater) {
  Splash f(false);
  f.run(1.0f);
  f.takeAdCalls();
  f.splash->LoadNextScene();
  EXPECT_TRUE(f.page->activeSelf());
  EXPECT_EQ(f.takeAdCalls(), Strings{"ShowMediumBannerAd"});
  // Stopping at 4.9 s and again at 5.1 s pins the wait from both sides. Build positions count from
  // zero, so position two is the main menu.
  f.run(4.9f);
  EXPECT_EQ(f.activeScene(), "TaptoPlay");
  f.run(0.2f);
  EXPECT_EQ(f.activeScene(), "SCENE1_Main_Menu");
}

TEST(EnterGame, ForwardsToTheMainMenuAsSoonAsItRuns) {
  fetest::FrontendWorld f;
  // Written as a scene file so that the component is created from its type name, as in the game,
  // and not by the test.
  f.writeScene("TaptoPlay",
               R"({"objects": [{"name": "Forward", "components": [{"type": "EnterGame"}]}]})");
  ASSERT_TRUE(f.scenes->loadSceneNow("TaptoPlay"));
  f.frames(1);
  EXPECT_EQ(f.activeScene(), "SCENE1_Main_Menu");
}

}  // namespace
