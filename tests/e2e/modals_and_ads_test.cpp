#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/ui/toggle.hpp"
#include "match/autoplay.hpp"
#include "match/match_trace.hpp"
#include "platform/simulated_ad_network.hpp"
#include "presentation/scorer_time_hud.hpp"
#include "tests/e2e/windowed_session.hpp"

namespace {

using e2e::active;
using e2e::Home;
using e2e::playToFullTime;
using e2e::pressInto;
using e2e::WindowedSession;

bool overlaps(glm::vec4 a, glm::vec4 b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// Whether the network has the medium rectangle on screen (the game may still leave it out).
bool mediumRectangleUp(WindowedSession& s) {
  for (const auto& b : platform::SimulatedAdNetwork::of(s.world())->visibleBanners())
    if (b.position == platform::AdPosition::BottomLeft) return true;
  return false;
}

// The medium rectangle's object while it is drawn, else null.
engine::GameObject* mediumRectangle(WindowedSession& s) {
  const auto* net = platform::SimulatedAdNetwork::of(s.world());
  for (const auto& b : net->visibleBanners()) {
    if (b.position != platform::AdPosition::BottomLeft) continue;
    engine::GameObject* o = s.find("AdController/Ad Banners/Ad Banner " + std::to_string(b.id));
    if (o != nullptr && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

// The names of the shown widgets below `screen` that the drawn medium rectangle covers.
std::vector<std::string> coveredBy(WindowedSession& s, engine::GameObject& ad,
                                   const std::string& screen) {
  std::vector<std::string> out;
  const glm::vec4 at = ad.getComponent<engine::RectLayout>()->screenRect();
  for (auto* r : s.find(screen)->getComponentsInChildren<engine::RectLayout>(false)) {
    if (&r->gameObject() == s.find(screen)) continue;
    if (overlaps(at, r->screenRect())) out.push_back(r->gameObject().name());
  }
  return out;
}

// The log so far, for a failure's message.
std::string logText(WindowedSession& s) {
  std::string out;
  for (const std::string& l : s.log()) out += l + "\n";
  return out;
}

// A player's way through the screens that open over other screens, by presses and keys only:
// the consent form and a full-screen ad keep the back key to themselves, and the medium
// rectangle shows only where the screen keeps its place free, never over a pop-up or the match.
TEST(ModalsAndAds, TheTopmostScreenKeepsTheBackKeyAndNoAdCoversTheGame) {
  Home home;
  std::string why;
  auto session = WindowedSession::open({1280, 720}, home.folder.path, why, {.ads = true});
  if (!session) GTEST_SKIP() << "no offscreen GL window: " << why;
  WindowedSession& s = *session;
  ASSERT_TRUE(e2e::boot(s));
  // The consent form comes over the privacy page on the first launch.
  ASSERT_TRUE(s.waitForLog("Consent form shown.")) << logText(s);
  s.frames(2);
  ASSERT_TRUE(
      s.click("AdController/Consent Canvas/Consent Form/Consent Panel/Consent Choices/"
              "Consent Button"));
  ASSERT_TRUE(s.click("Boot Canvas/Privacy Page/Privacy Continue Button"));
  ASSERT_TRUE(s.waitForLog("Scene 'TaptoPlay' loaded")) << logText(s);
  s.frames(2);

  // The loading page keeps the bottom-left corner free: the rectangle asked for on the tap is
  // drawn there, over none of the page's content.
  // The splash's app-open ad first: the back key closes it.
  ASSERT_TRUE(s.waitForLog("App open ad full screen content opened.", 1, 600)) << logText(s);
  s.frames(2);
  s.key(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(s.waitForLog("App open ad full screen content closed.", 1, 60)) << logText(s);
  s.frames(2);
  ASSERT_TRUE(s.click("Splash Canvas/Tap To Play Button"));
  ASSERT_TRUE(s.runUntil([&] { return mediumRectangle(s) != nullptr; }, 240))
      << "the medium rectangle is never drawn on the loading page\n"
      << logText(s);
  EXPECT_EQ(coveredBy(s, *mediumRectangle(s), "Splash Canvas/Loading Page"),
            std::vector<std::string>{});
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE1_Main_Menu' loaded"));
  s.frames(2);

  // Settings, then the privacy options: the back key stays on the consent form, and the
  // settings panel behind it stays open; the exit panel never opens.
  ASSERT_TRUE(s.click("Menu Canvas/Settings Button"));
  // The crowd switch is there, off (the crowd heard) on a first launch.
  engine::GameObject* crowd = s.find("Menu Canvas/Settings Panel/Crowd Toggle");
  ASSERT_NE(crowd, nullptr);
  EXPECT_TRUE(crowd->activeInHierarchy());
  EXPECT_FALSE(crowd->getComponent<engine::Toggle>()->isOn());
  ASSERT_TRUE(s.click("Menu Canvas/Settings Panel/Privacy Options Button"));
  ASSERT_TRUE(s.waitForLog("Consent form shown.", 2));
  s.frames(2);
  s.key(SDL_SCANCODE_ESCAPE);
  s.key(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(active(s, "AdController/Consent Canvas/Consent Form"));
  EXPECT_TRUE(active(s, "Menu Canvas/Settings Panel"));
  EXPECT_FALSE(active(s, "Menu Canvas/Exit Panel"));
  ASSERT_TRUE(
      s.click("AdController/Consent Canvas/Consent Form/Consent Panel/Consent Choices/"
              "Consent Button"));
  s.frames(2);
  s.key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(active(s, "Menu Canvas/Settings Panel"));
  EXPECT_FALSE(active(s, "Menu Canvas/Exit Panel"));

  // An interstitial over the menu: the back key closes it, and only it.
  ASSERT_TRUE(s.click("Menu Canvas/Sponsor Button"));
  ASSERT_TRUE(s.runUntil([&] { return active(s, "AdController/Ad Layer/Ad Modal"); }, 600));
  s.key(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(s.waitForLog("Interstitial ad full screen content closed.", 1, 60));
  s.frames(2);
  EXPECT_FALSE(active(s, "AdController/Ad Layer/Ad Modal"));
  EXPECT_FALSE(active(s, "Menu Canvas/Exit Panel")) << "the press went on to the menu";

  // A match to its end: the result menu keeps the rectangle's corner free; the rate pop-up over
  // it hides the rectangle; the next match starts without it.
  Autoplay::install(s.world());
  pressInto(s, "Menu Canvas/Play Button", "SCENE2_Select_Player");
  pressInto(s, "Select Canvas/Next Button", "SCENE3_Select_Opponent");
  ASSERT_TRUE(s.click("Select Canvas/Next Button"));
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE4_Football_Match' loaded"));
  s.frames(2);
  const auto* crowdSound = s.find("MainCamera")->getComponent<engine::AudioSource>();
  ASSERT_NE(crowdSound, nullptr);
  EXPECT_TRUE(crowdSound->isPlaying()) << "the crowd is silent";
  ASSERT_TRUE(playToFullTime(s, 1));
  const std::string menu = e2e::resultMenu(s);
  // The interstitial over the result first; then the rate pop-up, with no ad over it.
  ASSERT_TRUE(s.runUntil([&] { return active(s, "AdController/Ad Layer/Ad Modal"); }, 600));
  s.key(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(s.waitForLog("Interstitial ad full screen content closed.", 2, 60));
  s.frames(2);
  ASSERT_TRUE(active(s, "AdController/Rate Canvas/Rate Pop Up"));
  ASSERT_TRUE(s.runUntil([&] { return mediumRectangleUp(s); }, 600));
  s.frames(2);
  EXPECT_EQ(mediumRectangle(s), nullptr) << "drawn over the rate pop-up";
  s.key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(active(s, "AdController/Rate Canvas/Rate Pop Up"));
  EXPECT_TRUE(active(s, menu));
  ASSERT_TRUE(s.runUntil([&] { return mediumRectangle(s) != nullptr; }, 120))
      << "no room kept for the medium rectangle on the result menu";
  EXPECT_EQ(coveredBy(s, *mediumRectangle(s), menu), std::vector<std::string>{});

  ASSERT_TRUE(s.click(menu + "/Restart Button"));
  ASSERT_TRUE(s.waitForLog("Scene 'SCENE4_Football_Match' loaded", 2));
  s.frames(60);
  EXPECT_EQ(mediumRectangle(s), nullptr) << "the medium rectangle stays over the pitch";
}

}  // namespace
