/*
 * Checks what the player sees and presses when ads and the consent form are drawn as UI objects
 * over a 1280x720 screen. The fixture loads the ads first, then the overlay and the form view are
 * added to the facade's object and follow the simulated network and the consent state. Tests find
 * the drawn objects by name, compare their screen rectangles or press them through the UI system,
 * and read the outcome from the log, the recorded platform calls and the preferences.
 */
#include "monetisation/ad_overlay.hpp"

#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/on_screen_stick.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/frontend_autoplay.hpp"
#include "monetisation/consent_form_view.hpp"
#include "tests/monetisation/ad_stack_fixture.hpp"

using platform::AdFormat;

namespace {

class AdOverlayTest : public montest::AdStackTest {
 protected:
  engine::UiSystem* ui = nullptr;

  // The base class must go first: it installs the network and consent services that the stack
  // needs.
  void SetUp() override {
    AdStackTest::SetUp();
    engine::Input::install(world);
    ui = &engine::UiSystem::install(world);
  }
  void build() {
    startReady();
    facade->gameObject().addComponent<AdOverlay>();
    facade->gameObject().addComponent<ConsentFormView>();
    run(0.1);
  }
  // A frame runs with the pointer down and another after its release, so the UI handles both
  // halves of the click and its effects before the caller checks them.
  void press(glm::vec2 at) {
    ui->pointerMove(7, at);
    ui->pointerDown(7, at);
    world.frame(kFrame);
    ui->pointerUp(7, at);
    ui->pointerGone(7);
    world.frame(kFrame);
  }
  // Gives x, y, width and height with y growing downwards. A missing object gives a zero
  // rectangle, so a press on its centre lands in the screen's corner and the test fails at its
  // next check.
  glm::vec4 rectOf(const std::string& name) {
    engine::GameObject* o = world.find(name);
    if (o == nullptr) return {};
    return o->getComponent<engine::RectLayout>()->screenRect();
  }
  static glm::vec2 centre(glm::vec4 r) { return {r.x + r.z / 2, r.y + r.w / 2}; }
  // Relies on the overlay naming its objects "Ad Banner " plus the banner's id. Null means that no
  // visible banner has this position or that its object does not exist yet.
  engine::GameObject* bannerObject(platform::AdPosition position) {
    for (const auto& b : network->visibleBanners()) {
      if (b.position == position) return world.find("Ad Banner " + std::to_string(b.id));
    }
    return nullptr;
  }
};

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool overlaps(glm::vec4 a, glm::vec4 b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

TEST_F(AdOverlayTest, BannersSitAtTheirAnchorsMarkedAsTestAdsAndTheMediumRectangleClearsTheStick) {
  build();
  AdController::ShowTopBanners();
  AdController::ShowMediumBannerAd();
  ASSERT_TRUE(runUntil([&] { return network->visibleBanners().size() == 3; }));
  // The network already reports the banners; these frames let the overlay place its objects.
  run(0.1);
  const glm::vec4 left =
      bannerObject(platform::AdPosition::TopLeft)->getComponent<engine::RectLayout>()->screenRect();
  const glm::vec4 right = bannerObject(platform::AdPosition::TopRight)
                              ->getComponent<engine::RectLayout>()
                              ->screenRect();
  EXPECT_EQ(left, glm::vec4(0, 0, 320, 50));
  // Flush right: 1280 - 320 = 960. The medium rectangle below sits at the bottom in the same way,
  // 720 - 250 = 470.
  EXPECT_EQ(right, glm::vec4(960, 0, 320, 50));
  engine::GameObject* mrec = bannerObject(platform::AdPosition::BottomLeft);
  ASSERT_NE(mrec, nullptr);
  EXPECT_EQ(mrec->getComponent<engine::RectLayout>()->screenRect(), glm::vec4(0, 470, 300, 250));
  // The label says non-personalised because this test leaves the consent form unanswered.
  bool marked = false;
  for (auto* t : world.findObjectsOfType<engine::Text>())
    marked = marked || t->text == "Test ad: banner 300x250 (non-personalised)";
  EXPECT_TRUE(marked);

  // The match's stick in the corner: the rectangle goes above it.
  engine::GameObject& hud = world.createObject("HUD");
  hud.addComponent<engine::Canvas>();
  engine::GameObject& stick = world.createObject("Stick", &hud);
  auto& layout = stick.addComponent<engine::RectLayout>();
  // With anchors and pivot at zero the stick covers 40 to 240 from the corner in both directions,
  // which cuts into the 300x250 rectangle.
  layout.anchorMin = layout.anchorMax = layout.pivot = {0.0f, 0.0f};
  layout.anchoredPosition = {40.0f, 40.0f};
  layout.sizeDelta = {200.0f, 200.0f};
  stick.addComponent<engine::OnScreenStick>();
  run(0.1);
  const glm::vec4 lifted = mrec->getComponent<engine::RectLayout>()->screenRect();
  EXPECT_FALSE(overlaps(lifted, layout.screenRect()));
  EXPECT_EQ(lifted.x, 0.0f);
  EXPECT_TRUE(mrec->activeInHierarchy());
  // A stick so tall that no height is free: the rectangle is left out meanwhile.
  layout.sizeDelta = {200.0f, 600.0f};
  // The stick now reaches 40 + 600 = 640 of 720, and the remaining 80 cannot hold a height of 250.
  // The object is switched off, not destroyed.
  run(0.1);
  EXPECT_FALSE(mrec->activeInHierarchy());
}

TEST_F(AdOverlayTest, TheFullScreenLayerTakesEveryPressTheCreativeClicksAndCloseCloses) {
  build();
  // Answered first, so that the consent form is not on screen to take the presses meant for the
  // ad.
  consent->answer({platform::ConsentAnswer::Choice::Consent, true, true});
  engine::GameObject& menu = world.createObject("Menu");
  menu.addComponent<engine::Canvas>();
  engine::GameObject& under = world.createObject("Under Button", &menu);
  auto& layout = under.addComponent<engine::RectLayout>();
  // Fills the screen, so a press that slips past the ad layer anywhere would be counted.
  layout.sizeDelta = {1280.0f, 720.0f};
  int underPresses = 0;
  under.addComponent<engine::Button>().onClick.add([&] { ++underPresses; });
  run(0.1);

  AdController::ShowInterstitial();
  ASSERT_TRUE(runUntil([&] { return world.find("Ad Close Button") != nullptr; }));
  press({20.0f, 700.0f});  // the backdrop, not the creative
  EXPECT_EQ(underPresses, 0);
  // Emptied so that the comparison below sees just the link opened by the creative.
  montest::calls().clear();
  press(centre(rectOf("Ad Creative")));
  EXPECT_TRUE(logged("Interstitial ad was clicked."));
  EXPECT_EQ(montest::calls(), std::vector<std::string>{"link " + network->settings().clickUrl});
  press(centre(rectOf("Ad Close Button")));
  EXPECT_TRUE(logged("Interstitial ad full screen content closed."));
  run(0.1);
  EXPECT_EQ(world.find("Ad Modal"), nullptr);
  // The control for the zero above: with the ad gone, the same button does receive a press.
  press({640.0f, 360.0f});
  EXPECT_EQ(underPresses, 1);
}

TEST_F(AdOverlayTest, TheConsentFormAnswersThroughItsButtonsAndItsOptionsPage) {
  build();
  ASSERT_NE(world.find("Consent Form"), nullptr);
  press(centre(rectOf("Manage Options Button")));
  // One press is enough to have analytics stored as 1, while the untouched choice for personalised
  // ads stays off. The page remains open until the choices are confirmed.
  press(centre(rectOf("Analytics Button")));
  EXPECT_NE(world.find("Analytics Button"), nullptr);
  press(centre(rectOf("Confirm Choices Button")));
  run(0.1);
  EXPECT_EQ(world.find("Consent Form"), nullptr);
  engine::PreferenceStore& store = engine::PreferenceService::of(world);
  // The keys are spelled out here, so a changed constant that would orphan stored answers fails
  // this test.
  EXPECT_EQ(store.getString("ConsentChoice"), "custom");
  EXPECT_EQ(store.getInt("ConsentAnalytics", 0), 1);
  EXPECT_FALSE(consent->personalisedAdsAllowed());
}

TEST_F(AdOverlayTest, TheAutoplayWatchesARewardedAdToItsRewardBeforeItClosesIt) {
  build();
  FrontendAutoplay::install(world);
  int rewards = 0;
  AdController::ShowRewardAd([&] { ++rewards; });
  ASSERT_TRUE(logged("Rewarded ad full screen content closed."));
  EXPECT_EQ(rewards, 1);
  // indexOf gives the number of lines when the text is missing, so a reward that was never logged
  // fails this comparison too.
  EXPECT_LT(log.indexOf("User earned reward: coins, amount: 10"),
            log.indexOf("Rewarded ad full screen content closed."));
  EXPECT_EQ(log.count("autoplay presses 'Ad Close Button' in "), 1);
  // The consent form under the ad is answered once the ad has gone.
  EXPECT_EQ(log.count("Consent form answered: consent"), 0);
  // Waits for the autoplay to reach the form, which it had not answered when the ad closed.
  EXPECT_TRUE(logged("Consent form answered: consent"));
}

}  // namespace
