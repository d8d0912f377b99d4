/*
 * Drives the rating pop-up, the share actions, the timed rewards and the facade's links in a world
 * without a window, and checks what reaches the outside. Links, clipboard and log are fakes or
 * captures, so a test acts on a component, steps frames where time or a start callback matters,
 * and reads the recorded result. Counters and flags of the components are static and are reset in
 * SetUp. Preferences live in a file in the test's folder, which lets a test replace the world and
 * carry on as a new launch.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/frame_capture.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/store/preference_service.hpp"
#include "monetisation/ad_controller.hpp"
#include "monetisation/call_backs_controller.hpp"
#include "monetisation/cross_promotion_call.hpp"
#include "monetisation/native_share_button.hpp"
#include "monetisation/rate_script.hpp"
#include "monetisation/rewards_handler.hpp"
#include "monetisation/share_manager.hpp"
#include "notices/in_game_notice.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

using montest::calls;
using Strings = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts lines that contain the text anywhere, so a short pattern can match too much: "rateCount
// 1" would also count "rateCount 10" and "rateCount 11".
int countOf(const Strings& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

// The game's cache folder, pointed into the test's own folder while it lives.
class ScopedCacheHome {
 public:
  explicit ScopedCacheHome(const std::filesystem::path& folder) {
    // The value is copied before setenv() runs, because the pointer from getenv() may no longer be
    // valid afterwards.
    if (const char* old = std::getenv("XDG_CACHE_HOME")) previous_ = old;
    had_ = std::getenv("XDG_CACHE_HOME") != nullptr;
    ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  }
  ~ScopedCacheHome() {
    if (had_) {
      ::setenv("XDG_CACHE_HOME", previous_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CACHE_HOME");
    }
  }

 private:
  std::string previous_;
  // Kept apart from previous_ so that a variable set to an empty string is restored as empty and
  // one that was not set is removed again.
  bool had_ = false;
};

class ShareRateRewardsTest : public ::testing::Test {
 protected:
  montest::FakePlatform fakes;
  montest::TempFolder folder;
  montest::LogCapture log;
  // Held by pointer so that a test can swap in a new world as a restart. Being the last member it
  // is destroyed first, while the fakes, the folder and the log still exist.
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();

  void SetUp() override {
    calls().clear();
    // These statics keep their values for the whole process, so without the reset the outcome
    // would depend on which tests ran earlier.
    RateScript::rateCount = 0;
    RewardsHandler::youtubeCoinsAssigned = false;
    CrossPromotionCall::crossPromotionShown = false;
    engine::PreferenceService::install(*world, folder.path / "prefs.db");
  }

  // Each step is a sixtieth of a second, so 60 frames make one second of game time at normal time
  // scale.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(kFrame);
  }

  // A rate component with its pop-up and five stars, all active as a scene authors them.
  struct Rate {
    // The pointers refer to objects owned by the world and are dead once the world is replaced.
    RateScript* script;
    engine::GameObject* popUp;
    std::vector<engine::GameObject*> stars;
  };
  Rate addRate() {
    Rate r;
    engine::GameObject& holder = world->createObject("Rate");
    r.popUp = &world->createObject("Pop Up", &holder);
    r.popUp->setActive(false);
    for (int i = 0; i < 5; ++i) r.stars.push_back(&world->createObject("Star", r.popUp));
    r.script = &holder.addComponent<RateScript>();
    // The references are set before the first frame, so they are in place when the component first
    // runs.
    r.script->ratePopUp = r.popUp;
    r.script->stars = r.stars;
    frames(1);
    return r;
  }

  // The facade with a share manager beside it, as the boot scene holds them.
  AdController& addFacade(ShareManager** share = nullptr) {
    // Gives back the share manager through the optional pointer. The closing frame lets the facade
    // start, after which other components can reach it.
    engine::GameObject& o = world->createObject("AdController");
    ShareManager& s = o.addComponent<ShareManager>();
    AdController& facade = o.addComponent<AdController>();
    facade.gameTitle = "Nutmeg";
    facade.shareManager = &s;
    if (share != nullptr) *share = &s;
    frames(1);
    return facade;
  }

  int linksOpened() const {
    return static_cast<int>(std::count_if(calls().begin(), calls().end(), [](const std::string& c) {
      // Searching backwards from position 0 can match at the start alone, so this is a prefix
      // test.
      return c.rfind("link ", 0) == 0;
    }));
  }
};

TEST_F(ShareRateRewardsTest, TheRatePopUpOpensOnTheOddChecksOfARunAndNotAfterTheNinth) {
  Rate rate = addRate();
  Strings opened;
  for (int check = 1; check <= 12; ++check) {
    rate.script->CheckRateToShow();
    if (rate.popUp->activeSelf()) opened.push_back(std::to_string(check));
    // Closing after each check means that an open pop-up in the next round was opened by that
    // round.
    rate.script->CloseRate();
  }
  EXPECT_EQ(opened, (Strings{"1", "3", "5", "7", "9"}));
  // Check n logs the count before raising it, so the first logs 0 and the twelfth logs 11. The
  // pop-up opens at counts 0, 2, 4, 6 and 8, and count 10 is past the limit.
  EXPECT_EQ(countOf(log.lines(), "rateCount 0"), 1);
  EXPECT_EQ(countOf(log.lines(), "rateCount 11"), 1);
}

TEST_F(ShareRateRewardsTest, ALowRatingOpensNothingAndEndsThePopUpForGoodAcrossARestart) {
  {
    Rate rate = addRate();
    rate.script->CheckRateToShow();
    ASSERT_TRUE(rate.popUp->activeSelf());
    // A rating of 2 leaves the stars at index 0 and 1 on and turns the ones after them off.
    rate.script->RateGame(2);
    EXPECT_TRUE(rate.stars[0]->activeSelf());
    EXPECT_TRUE(rate.stars[1]->activeSelf());
    EXPECT_FALSE(rate.stars[2]->activeSelf());
    EXPECT_FALSE(rate.stars[4]->activeSelf());
    rate.script->OnSubmitRating();
    EXPECT_FALSE(rate.popUp->activeSelf());
    EXPECT_EQ(linksOpened(), 0);
    EXPECT_EQ(engine::PreferenceService::of(*world).getString("RateSubmitted"), "true");
    // Two checks, because at a rate of every other check one of them would have opened the pop-up
    // had the rating not been stored.
    rate.script->CheckRateToShow();
    rate.script->CheckRateToShow();
    EXPECT_FALSE(rate.popUp->activeSelf());
  }
  // A new launch: a new world on the same store, the counter back at its start.
  world = std::make_unique<engine::World>();
  // The process itself does not restart, so the static counter is put back by hand. The old world
  // is already destroyed here, before the next line opens its store file again.
  RateScript::rateCount = 0;
  engine::PreferenceService::install(*world, folder.path / "prefs.db");
  Rate again = addRate();
  for (int i = 0; i < 3; ++i) again.script->CheckRateToShow();
  EXPECT_FALSE(again.popUp->activeSelf());
  // The log spans both worlds. Its single line comes from the very first check; the two after the
  // rating and the three after the restart return before they log.
  EXPECT_EQ(countOf(log.lines(), "rateCount"), 1)
      << "a submitted rating stops every later check at once";
}

TEST_F(ShareRateRewardsTest, AGoodRatingOpensTheStorePageOrShowsItWhenNothingCanOpenIt) {
  Rate rate = addRate();
  rate.script->CheckRateToShow();
  rate.script->OnSubmitRating();  // no star touched: five
  EXPECT_EQ(calls(), (Strings{"link market://details?id=com.nutmeg.football"}));
  EXPECT_EQ(InGameNotice::shown(*world), "");

  calls().clear();
  fakes.links.opens = false;
  rate.script->urlToOpen = "https://play.google.com/store/apps/details?id=com.nutmeg.football";
  // The rating is submitted directly, since the first one is already stored and CheckRateToShow()
  // would no longer open the pop-up.
  rate.script->RateGame(4);
  rate.script->OnSubmitRating();
  // The attempt is recorded even though it fails, and the address then goes to the clipboard and
  // into a notice.
  EXPECT_EQ(linksOpened(), 1);
  EXPECT_EQ(fakes.clipboard.text, rate.script->urlToOpen);
  EXPECT_NE(InGameNotice::shown(*world).find(rate.script->urlToOpen), std::string::npos)
      << InGameNotice::shown(*world);
  EXPECT_EQ(countOf(log.lines(), "Notice: "), 1);
}

TEST_F(ShareRateRewardsTest, TextSharesComposeTextLineFeedLinkAndEmptyInputIsOnlyLogged) {
  ShareManager* share = nullptr;
  AdController& facade = addFacade(&share);
  struct Case {
    std::string text, url;
    std::string copied;  // empty: nothing handed over
  };
  const Case cases[] = {
      {"I'm Playing Nutmeg", "https://x.org/a", "I'm Playing Nutmeg\nhttps://x.org/a"},
      {"", "https://x.org/a", "\nhttps://x.org/a"},
      {"only text", "", "only text\n"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Both share calls are held to the same results, so each case runs once through either of
    // them.
    for (int toMessaging = 0; toMessaging < 2; ++toMessaging) {
      SCOPED_TRACE("'" + c.text + "' + '" + c.url + "'" + (toMessaging ? " to messaging" : ""));
      fakes.clipboard = {};
      // The log keeps growing over the cases, so the count before the call is subtracted to find
      // what this call added.
      const int errors = countOf(log.lines(), "Text and URL are empty or null");
      if (toMessaging) {
        facade.ShareTextAndURLToWhatsApp(c.text, c.url);
      } else {
        facade.ShareTextAndURL(c.text, c.url);
      }
      // The line feed stays even when one side is empty: no text with a link gives "\n" and the
      // link. Nothing is copied when both are empty, and one error is logged instead.
      EXPECT_EQ(fakes.clipboard.text, c.copied);
      EXPECT_EQ(fakes.clipboard.writes, c.copied.empty() ? 0 : 1);
      EXPECT_EQ(countOf(log.lines(), "Text and URL are empty or null") - errors,
                c.copied.empty() ? 1 : 0);
      if (!c.copied.empty()) {
        EXPECT_NE(InGameNotice::shown(*world).find(c.copied), std::string::npos);
      }
    }
  }
  facade.ShareURL("");
  // The earlier errors read "URL are", so they do not match this text and the count covers
  // ShareURL() alone.
  EXPECT_EQ(countOf(log.lines(), "URL is empty or null"), 1);
  EXPECT_EQ(share->composeMessage("a", "b"), "a\nb");
}

TEST_F(ShareRateRewardsTest, TheShareButtonsReachTheFacadeAndDoNothingWithoutIt) {
  NativeShareButton& button = world->createObject("Menu").addComponent<NativeShareButton>();
  frames(1);
  // No facade exists yet, so both calls must return without touching the clipboard.
  button.ShareTextAndURL();
  button.ShareScreenshot();
  EXPECT_EQ(fakes.clipboard.writes, 0);

  addFacade();
  button.ShareTextAndURL();
  EXPECT_EQ(
      fakes.clipboard.text,
      "I'm Playing Nutmeg\nhttps://play.google.com/store/apps/details?id=com.nutmeg.football");
  button.ShareWatsappOnly();
  EXPECT_EQ(fakes.clipboard.writes, 2);
}

// Builds a single-coloured picture with four bytes a pixel and full alpha; the default 8 by 4
// gives 8 * 4 * 4 = 128 bytes.
engine::Screenshot plain(glm::u8vec3 colour, int w = 8, int h = 4) {
  engine::Screenshot s;
  s.width = w;
  s.height = h;
  for (int i = 0; i < w * h; ++i)
    s.pixels.insert(s.pixels.end(), {colour.x, colour.y, colour.z, 255});
  return s;
}

TEST_F(ShareRateRewardsTest, TwoScreenshotSharesInARowLeaveOneRgbFileTheLaterOne) {
  ScopedCacheHome cache(folder.path / "cache");
  engine::FrameCapture& capture = engine::FrameCapture::install(*world);
  AdController& facade = addFacade();
  // Follows one share through its steps: the request, the frame after which the capture is
  // pending, and the delivery of the picture that a renderer would supply.
  const auto shareOnce = [&](glm::u8vec3 colour) {
    facade.ShareScreenshot();
    EXPECT_FALSE(capture.pending()) << "the picture is read only once the frame is drawn";
    frames(1);
    ASSERT_TRUE(capture.pending());
    capture.deliver(plain(colour));
  };
  shareOnce({200, 10, 10});
  shareOnce({10, 10, 200});

  const std::filesystem::path folderOfShots = folder.path / "cache" / "nutmeg";
  const std::filesystem::path file = folderOfShots / "screenshot.png";
  const auto entries = std::distance(std::filesystem::directory_iterator(folderOfShots),
                                     std::filesystem::directory_iterator());
  // One entry means that the second share replaced the first file and that no temporary file was
  // left beside it.
  EXPECT_EQ(entries, 1);
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bytes.size(), 26u);
  // The colour type follows the 8-byte signature, 4 bytes of length, 4 of chunk type, 4 each of
  // width and height, and 1 of bit depth: 8 + 4 + 4 + 4 + 4 + 1 = 25.
  EXPECT_EQ(bytes[25], 2) << "PNG colour type 2 is RGB without alpha";
  const engine::Screenshot read = engine::Screenshot::readPng(file);
  EXPECT_EQ(read.width, 8);
  // The colour is that of the second picture, and alpha reads as 255 although the file stores
  // none.
  EXPECT_EQ(read.pixel(3, 2), glm::u8vec4(10, 10, 200, 255));
  EXPECT_EQ(fakes.clipboard.text, file.string());
  EXPECT_NE(InGameNotice::shown(*world).find(file.string()), std::string::npos);
}

TEST_F(ShareRateRewardsTest, AHeadlessScreenshotShareLogsOneLineAndWritesNothing) {
  ScopedCacheHome cache(folder.path / "cache");
  // No FrameCapture is installed in this world, which is what makes the share headless.
  AdController& facade = addFacade();
  facade.ShareScreenshot();
  frames(3);
  EXPECT_EQ(countOf(log.lines(), "headless"), 1);
  // Not even the cache folder may be created when there is no picture to write.
  EXPECT_FALSE(std::filesystem::exists(folder.path / "cache"));
  EXPECT_EQ(fakes.clipboard.writes, 0);
}

TEST_F(ShareRateRewardsTest, SubscribingTwiceOpensTheChannelTwiceAndGrantsOnceAfterTwoSeconds) {
  RewardsHandler& rewards = world->createObject("Rewards").addComponent<RewardsHandler>();
  frames(1);
  rewards.OnYoutubeSubscribe();
  frames(60);  // one second
  EXPECT_FALSE(RewardsHandler::youtubeCoinsAssigned);
  rewards.OnYoutubeSubscribe();
  // That makes 130 frames since the first call, about 2.17 seconds, but 70 since the second, about
  // 1.17. The grant therefore comes from the first call, and the second does not restart the wait.
  frames(70);
  EXPECT_TRUE(RewardsHandler::youtubeCoinsAssigned);
  frames(70);
  EXPECT_TRUE(RewardsHandler::youtubeCoinsAssigned);
  EXPECT_EQ(calls(), (Strings{"link " + rewards.channelUrl, "link " + rewards.channelUrl}));

  // The grant waits while a menu holds game time.
  RewardsHandler::youtubeCoinsAssigned = false;
  world->time().setTimeScale(0.0f);
  rewards.OnYoutubeSubscribe();
  // Five seconds of frames pass, yet none of it counts as game time at a scale of zero.
  frames(300);
  EXPECT_FALSE(RewardsHandler::youtubeCoinsAssigned);
}

TEST_F(ShareRateRewardsTest, TheCrossPromotionStepRunsThreeSecondsAfterItsObjectAndMarksTheRun) {
  world->createObject("Promo").addComponent<CrossPromotionCall>();
  // 170 frames are about 2.83 seconds, just short of three; the 20 after them bring it to about
  // 3.17.
  frames(170);
  EXPECT_EQ(countOf(log.lines(), "crossPromotionShown"), 0);
  frames(20);
  EXPECT_EQ(countOf(log.lines(), "crossPromotionShown False"), 1);
  EXPECT_TRUE(CrossPromotionCall::crossPromotionShown);
  world->createObject("Promo again").addComponent<CrossPromotionCall>();
  frames(200);
  // The step logs the flag before setting it, so the first run prints False and a later object
  // prints True.
  EXPECT_EQ(countOf(log.lines(), "crossPromotionShown True"), 1);
}

TEST_F(ShareRateRewardsTest, TheFacadesLinksShowTheLinkWhenTheDesktopCannotOpenIt) {
  AdController& facade = addFacade();
  facade.moreGamesUrl = "https://play.google.com/store/apps/dev?id=Nutmeg";
  fakes.links.opens = false;
  facade.MoreGames();
  EXPECT_EQ(fakes.clipboard.text, facade.moreGamesUrl);
  EXPECT_NE(InGameNotice::shown(*world).find(facade.moreGamesUrl), std::string::npos);
  facade.PrivacyPolicy();
  EXPECT_EQ(fakes.clipboard.text, "https://www.nutmeg-football.com/privacy-policy/");
  EXPECT_NE(InGameNotice::shown(*world).find("privacy-policy"), std::string::npos);
  // The notice goes by itself after a while of real time, menus or not.
  world->time().setTimeScale(0.0f);
  // Steps through the whole display time plus two frames, which leaves room for rounding in the
  // summed frame times.
  frames(static_cast<int>(InGameNotice::kSeconds * 60) + 2);
  EXPECT_EQ(InGameNotice::shown(*world), "");
}

TEST_F(ShareRateRewardsTest, TheCallbackHolderRegistersWhenItFirstRuns) {
  CallBacksController& holder =
      world->createObject("Callbacks").addComponent<CallBacksController>();
  // Adding the component is not enough to register it; the instance appears with the first frame
  // and is cleared once the object is destroyed.
  EXPECT_EQ(CallBacksController::instance, nullptr);
  frames(1);
  EXPECT_EQ(CallBacksController::instance, &holder);
  world->destroy(holder.gameObject());
  frames(1);
  EXPECT_EQ(CallBacksController::instance, nullptr);
}

}  // namespace
