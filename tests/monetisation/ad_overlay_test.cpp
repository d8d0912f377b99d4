#include "monetisation/ad_overlay.hpp"

#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/on_screen_stick.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/back_key_navigation.hpp"
#include "frontend/frontend_autoplay.hpp"
#include "monetisation/consent_form_view.hpp"
#include "tests/monetisation/ad_stack_fixture.hpp"

using platform::AdFormat;

namespace {

class AdOverlayTest : public montest::AdStackTest {
 protected:
  engine::UiSystem* ui = nullptr;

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
  void press(glm::vec2 at) {
    ui->pointerMove(7, at);
    ui->pointerDown(7, at);
    world.frame(kFrame);
    ui->pointerUp(7, at);
    ui->pointerGone(7);
    world.frame(kFrame);
  }
  // The back key, down for a frame and let go.
  void pressBack() {
    engine::Input& input = *world.system<engine::Input>();
    input.setKey(engine::Key::Escape, true);
    world.frame(kFrame);
    input.setKey(engine::Key::Escape, false);
    world.frame(kFrame);
  }
  // A menu with an open settings panel under the ad layer; its own back step counts `backs`.
  engine::GameObject& menuWithPanel(int& backs);
  glm::vec4 rectOf(const std::string& name) {
    engine::GameObject* o = world.find(name);
    if (o == nullptr) return {};
    return o->getComponent<engine::RectLayout>()->screenRect();
  }
  static glm::vec2 centre(glm::vec4 r) { return {r.x + r.z / 2, r.y + r.w / 2}; }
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

// A widget on `parent`, pinned at the bottom-left corner, in reference pixels.
engine::GameObject& corner(engine::World& world, const char* name, engine::GameObject& parent,
                           glm::vec2 at, glm::vec2 size) {
  engine::GameObject& o = world.createObject(name, &parent);
  auto& layout = o.addComponent<engine::RectLayout>();
  layout.anchorMin = layout.anchorMax = layout.pivot = {0.0f, 0.0f};
  layout.anchoredPosition = at;
  layout.sizeDelta = size;
  return o;
}

engine::GameObject& AdOverlayTest::menuWithPanel(int& backs) {
  engine::GameObject& menu = world.createObject("Menu");
  menu.addComponent<engine::Canvas>();
  engine::GameObject& panel = corner(world, "Settings Panel", menu, {0.0f, 0.0f}, {640.0f, 720.0f});
  panel.addComponent<engine::Image>();
  auto& nav = menu.addComponent<BackKeyNavigation>();
  nav.panels = {&panel};
  nav.onBack.add([&backs] { ++backs; });
  run(0.1);
  return panel;
}

TEST_F(AdOverlayTest, BannersSitAtTheirAnchorsMarkedAsTestAdsAndTheMediumRectangleClearsTheStick) {
  build();
  AdController::ShowTopBanners();
  AdController::ShowMediumBannerAd();
  ASSERT_TRUE(runUntil([&] { return network->visibleBanners().size() == 3; }));
  run(0.1);
  // The consent form of the first launch is over the screen: no banner shows above it or beside.
  ASSERT_NE(world.find("Consent Form"), nullptr);
  for (const auto& b : network->visibleBanners())
    EXPECT_EQ(world.find("Ad Banner " + std::to_string(b.id)), nullptr) << b.size.label();
  press(centre(rectOf("Consent Button")));
  run(0.1);
  const glm::vec4 left =
      bannerObject(platform::AdPosition::TopLeft)->getComponent<engine::RectLayout>()->screenRect();
  const glm::vec4 right = bannerObject(platform::AdPosition::TopRight)
                              ->getComponent<engine::RectLayout>()
                              ->screenRect();
  EXPECT_EQ(left, glm::vec4(0, 0, 320, 50));
  EXPECT_EQ(right, glm::vec4(960, 0, 320, 50));
  engine::GameObject* mrec = bannerObject(platform::AdPosition::BottomLeft);
  ASSERT_NE(mrec, nullptr);
  EXPECT_EQ(mrec->getComponent<engine::RectLayout>()->screenRect(), glm::vec4(0, 470, 300, 250));
  bool marked = false;
  for (auto* t : world.findObjectsOfType<engine::Text>())
    marked = marked || t->text == "Test ad: banner 300x250 (non-personalised)";
  EXPECT_TRUE(marked);

  // The match's stick in the corner: the rectangle goes above it.
  engine::GameObject& hud = world.createObject("HUD");
  hud.addComponent<engine::Canvas>();
  engine::GameObject& stick = world.createObject("Stick", &hud);
  auto& layout = stick.addComponent<engine::RectLayout>();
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

// What the medium rectangle keeps clear of is what a player sees: a label and a flag count as
// much as a button; a control hidden under an opaque page does not; a pop-up over the screen
// hides the rectangle altogether.
TEST_F(AdOverlayTest, TheMediumRectangleKeepsClearOfWhatIsSeenAndHidesUnderAPopUp) {
  build();
  press(centre(rectOf("Consent Button")));
  engine::GameObject& screen = world.createObject("Screen");
  screen.addComponent<engine::Canvas>();
  // A full-screen tap button, and an opaque page over it (the splash and its loading page).
  engine::GameObject& tap = corner(world, "Tap", screen, {0.0f, 0.0f}, {1280.0f, 720.0f});
  tap.addComponent<engine::Image>().colour = glm::vec4(0.0f);
  tap.addComponent<engine::Button>();
  engine::GameObject& page = corner(world, "Page", screen, {0.0f, 0.0f}, {1280.0f, 720.0f});
  page.addComponent<engine::Image>().colour = glm::vec4(0.1f, 0.2f, 0.1f, 1.0f);
  engine::GameObject& name = corner(world, "Team Name", page, {20.0f, 20.0f}, {380.0f, 48.0f});
  name.addComponent<engine::Text>().text = "Argentina";
  AdController::ShowMediumBannerAd();
  ASSERT_TRUE(runUntil([&] { return bannerObject(platform::AdPosition::BottomLeft) != nullptr; }));
  engine::GameObject* mrec = bannerObject(platform::AdPosition::BottomLeft);
  const glm::vec4 placed = mrec->getComponent<engine::RectLayout>()->screenRect();
  EXPECT_FALSE(overlaps(placed, name.getComponent<engine::RectLayout>()->screenRect()))
      << "over the team's name";
  EXPECT_EQ(placed.y + placed.w, 720.0f - 20.0f - 48.0f - 8.0f) << "just above the name";

  // A flag filling the corner's height: no room, and the log says so once.
  engine::GameObject& flag = corner(world, "Flag", page, {20.0f, 80.0f}, {160.0f, 600.0f});
  flag.addComponent<engine::Image>().colour = glm::vec4(1.0f);
  run(0.2);
  EXPECT_FALSE(mrec->activeInHierarchy());
  EXPECT_EQ(log.count("Ad overlay: the 300x250 banner is left out: the screen has no room for it"),
            1);
  world.destroy(flag);
  run(0.1);
  EXPECT_TRUE(mrec->activeInHierarchy());

  // A pop-up with the back key's panel open over the screen hides the rectangle; closed, it is
  // back.
  engine::GameObject& popUpCanvas = world.createObject("Pop Up Canvas");
  popUpCanvas.addComponent<engine::Canvas>().sortOrder = 50;
  engine::GameObject& popUp =
      corner(world, "Pop Up", popUpCanvas, {340.0f, 160.0f}, {600.0f, 400.0f});
  popUp.addComponent<engine::Image>().colour = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  auto& back = popUpCanvas.addComponent<BackKeyNavigation>();
  back.panels = {&popUp};
  run(0.1);
  EXPECT_FALSE(mrec->activeInHierarchy()) << "drawn over the pop-up";
  pressBack();
  run(0.1);
  EXPECT_FALSE(popUp.activeSelf());
  EXPECT_TRUE(mrec->activeInHierarchy());
}

// The back key belongs to the topmost screen only: a full-screen ad over a menu closes on it
// (a rewarded one only once its reward is earned), and the menu's panel stays as it was.
TEST_F(AdOverlayTest, TheBackKeyClosesTheFullScreenAdAndNeverReachesTheScreenUnderIt) {
  build();
  press(centre(rectOf("Consent Button")));
  int backs = 0;
  engine::GameObject& panel = menuWithPanel(backs);

  AdController::ShowInterstitial();
  ASSERT_TRUE(runUntil([&] { return world.find("Ad Modal") != nullptr; }));
  pressBack();
  EXPECT_TRUE(logged("Interstitial ad full screen content closed."));
  run(0.1);
  EXPECT_EQ(world.find("Ad Modal"), nullptr);
  EXPECT_TRUE(panel.activeSelf()) << "the press reached the panel under the ad";
  EXPECT_EQ(backs, 0);

  int rewards = 0;
  AdController::ShowRewardAd([&] { ++rewards; });
  ASSERT_TRUE(runUntil([&] { return world.find("Ad Countdown") != nullptr; }));
  pressBack();
  run(0.1);
  EXPECT_NE(world.find("Ad Modal"), nullptr) << "closed before its reward";
  ASSERT_TRUE(runUntil([&] { return world.find("Ad Countdown") == nullptr; }, 30.0));
  pressBack();
  EXPECT_TRUE(logged("Rewarded ad full screen content closed."));
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(panel.activeSelf());

  // With nothing over it, the menu has the key again.
  pressBack();
  EXPECT_FALSE(panel.activeSelf());
  pressBack();
  EXPECT_EQ(backs, 1);
}

// The consent form opened again from the settings owns the key: back from its options page to
// its choices, and no further (it waits for an answer); the settings behind it stay open.
TEST_F(AdOverlayTest, TheBackKeyOnTheConsentFormStaysOnTheForm) {
  build();
  int backs = 0;
  engine::GameObject& panel = menuWithPanel(backs);
  ASSERT_NE(world.find("Consent Form"), nullptr);
  press(centre(rectOf("Manage Options Button")));
  ASSERT_NE(world.find("Analytics Button"), nullptr);
  pressBack();
  EXPECT_EQ(world.find("Analytics Button"), nullptr);
  EXPECT_NE(world.find("Consent Button"), nullptr);
  pressBack();
  pressBack();
  EXPECT_NE(world.find("Consent Form"), nullptr);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(backs, 0);
}

// A banner counts an impression and is paid for once its creative is drawn: not when it loads
// while the screen has no room for it, and once per loaded creative however long it shows.
TEST_F(AdOverlayTest, ABannerEarnsOnlyOnceItIsDrawn) {
  build();
  press(centre(rectOf("Consent Button")));
  engine::GameObject& screen = world.createObject("Screen");
  screen.addComponent<engine::Canvas>();
  engine::GameObject& stick = corner(world, "Stick", screen, {0.0f, 0.0f}, {320.0f, 720.0f});
  stick.addComponent<engine::OnScreenStick>();
  AdController::ShowMediumBannerAd();
  ASSERT_TRUE(runUntil([&] { return !network->visibleBanners().empty(); }));
  run(2.0);
  EXPECT_EQ(bannerObject(platform::AdPosition::BottomLeft), nullptr);
  EXPECT_EQ(log.count("Medium Banner recorded an impression."), 0) << "counted but never seen";
  EXPECT_EQ(log.count("Medium Banner paid 1200 USD"), 0);

  world.destroy(stick);
  ASSERT_TRUE(logged("Medium Banner paid 1200 USD"));
  EXPECT_NE(bannerObject(platform::AdPosition::BottomLeft), nullptr);
  run(3.0);
  EXPECT_EQ(log.count("Medium Banner recorded an impression."), 1);
  EXPECT_EQ(log.count("Medium Banner paid 1200 USD"), 1);
}

}  // namespace
