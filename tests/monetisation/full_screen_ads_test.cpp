#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "platform/install_id.hpp"
#include "platform/online_services.hpp"
#include "tests/monetisation/ad_stack_fixture.hpp"

using platform::AdFormat;

namespace {

class FullScreenAdsTest : public montest::AdStackTest {};

TEST_F(FullScreenAdsTest, AClosedInterstitialResumesAudioReloadsAfterATenthAndClearsTheFlagLater) {
  startReady();
  AdController::ShowInterstitial();
  ASSERT_TRUE(runUntil([&] { return engine::AudioListener::paused(world); }));
  EXPECT_TRUE(presenting(AdFormat::Interstitial));
  EXPECT_TRUE(manager->isAdIsShowing);

  // The result menus stop time; the delayed calls after the close wait for it.
  world.time().setTimeScale(0.0f);
  // Log searches start from this position, so the load lines written during the start are not
  // mistaken for the reload.
  const size_t before = log.lines().size();
  network->closePresented();
  ASSERT_TRUE(logged("Interstitial ad full screen content closed."));
  EXPECT_FALSE(engine::AudioListener::paused(world));
  run(2.0);
  // indexOf gives the number of lines when the text is absent, so equality means that no reload
  // was logged during two seconds with time stopped.
  EXPECT_EQ(log.indexOf("Loading interstitial ad.", before), log.lines().size());
  EXPECT_TRUE(manager->isAdIsShowing);

  world.time().setTimeScale(1.0f);
  const double closedAt = log.timeOf("Interstitial ad full screen content closed.", before);
  ASSERT_TRUE(runUntil([&] { return !manager->isAdIsShowing; }));
  const double reloadAt = log.timeOf("Loading interstitial ad.", before);
  // The delay can only end on a frame, so the check allows 0.035 s either way. The flag below
  // clears at 0.15 s, after the reload has been asked for at 0.1 s.
  EXPECT_NEAR(reloadAt - closedAt, 0.1, 0.035);
  EXPECT_NEAR(world.time().time() - closedAt, 0.15, 0.035);
}

struct ReloadCase {
  const char* name;
  AdFormat format;
  const char* closedLine;
  const char* failedPrefix;
  const char* loadLine;
  double afterClose;
  double afterFailedOpen;
  /// seconds after the close at which the manager's showing flag clears; negative: the format
  /// never sets it
  double flagClearsAfter;
};

// What each controller waits before its next load, after a close and after a failed open.
const ReloadCase kReloads[] = {
    {"interstitial", AdFormat::Interstitial, "Interstitial ad full screen content closed.",
     "Interstitial ad failed to open full screen content: ", "Loading interstitial ad.", 0.1, 0.3,
     0.15},
    {"rewarded", AdFormat::Rewarded, "Rewarded ad full screen content closed.",
     "Rewarded ad failed to open: ", "Loading rewarded ad.", 1.0, 5.0, 2.0},
    {"app open", AdFormat::AppOpen, "App open ad full screen content closed.",
     "App open ad failed to open with error: ", "Loading app open ad.", 0.0, 0.0, -1.0},
};

// Two formats go through static calls and the app-open ad through the facade object. Any other
// format shows nothing, and the caller's wait for it would then run out.
void show(AdFormat format, AdController& facade) {
  if (format == AdFormat::Interstitial) AdController::ShowInterstitial();
  if (format == AdFormat::Rewarded) AdController::ShowRewardOnClick();
  if (format == AdFormat::AppOpen) facade.ShowAppOpenAd();
}

TEST_F(FullScreenAdsTest, EachFormatReloadsAfterItsOwnDelayWhenClosedAndWhenItFailsToOpen) {
  startReady();
  for (const ReloadCase& c : kReloads) {
    SCOPED_TRACE(c.name);
    network->settings().openFailureRate = 0.0;
    show(c.format, *facade);
    ASSERT_TRUE(runUntil([&] { return presenting(c.format); })) << log.lines().back().text;
    size_t from = log.lines().size();
    network->closePresented();
    ASSERT_TRUE(runUntil([&] { return log.indexOf(c.loadLine, from) < log.lines().size(); }, 8.0));
    const double closedAt = log.timeOf(c.closedLine, from);
    EXPECT_NEAR(log.timeOf(c.loadLine, from) - closedAt, c.afterClose, 0.035);
    if (c.flagClearsAfter >= 0.0) {
      // The app-open placement waits on the flag until then.
      ASSERT_TRUE(runUntil([&] { return !manager->isAdIsShowing; }, 8.0));
      EXPECT_NEAR(world.time().time() - closedAt, c.flagClearsAfter, 0.035);
    }
    // Let the flag clear and the reload arrive before the next show.
    run(3.0);

    network->settings().openFailureRate = 1.0;
    from = log.lines().size();
    show(c.format, *facade);
    ASSERT_TRUE(runUntil([&] { return log.indexOf(c.loadLine, from) < log.lines().size(); }, 8.0));
    double failedAt = -1.0;
    for (size_t i = from; i < log.lines().size(); ++i) {
      if (log.lines()[i].text.rfind(c.failedPrefix, 0) == 0) failedAt = log.lines()[i].time;
    }
    ASSERT_GE(failedAt, 0.0);
    EXPECT_NEAR(log.timeOf(c.loadLine, from) - failedAt, c.afterFailedOpen, 0.035);
    EXPECT_FALSE(network->presented());
    // An ad that never opened leaves nothing for the app-open placement to wait for.
    EXPECT_FALSE(manager->isAdIsShowing);
    run(1.0);
  }
}

struct ExtraRule {
  const char* name;
  bool extra;
  bool every3;
  int appOpenRequests;  // after six paid interstitials
  int counter;
};

// Six, so that every third (the third and the sixth) is told from every second or every one.
constexpr int kPaid = 6;
const ExtraRule kExtraRules[] = {
    {"off", false, false, 0, 0},
    {"on, direct", true, false, kPaid, 0},
    {"on, every third", true, true, 2, kPaid},
};

TEST_F(FullScreenAdsTest, TheExtraAppOpenRuleFollowsItsTwoSwitches) {
  for (const ExtraRule& rule : kExtraRules) {
    SCOPED_TRACE(rule.name);
    SetUp();
    const size_t from = log.lines().size();
    startReady();
    switches->ExtraOpenApp = rule.extra;
    switches->ExtraOpenApp_Show3 = rule.every3;
    for (int i = 0; i < kPaid; ++i) {
      ASSERT_TRUE(runUntil([&] {
        return interstitial->_interstitialAd != nullptr && interstitial->_interstitialAd->canShow();
      }));
      AdController::ShowInterstitial();
      ASSERT_TRUE(runUntil([&] { return presenting(AdFormat::Interstitial); }));
      ASSERT_TRUE(runUntil([&] { return log.count("Interstitial ad paid 24000 USD", from) > i; }));
      network->closePresented();
      // A held-back app-open ad shows once the interstitial's flag clears; it is closed too.
      ASSERT_TRUE(runUntil([&] { return !manager->isAdIsShowing; }));
      run(0.2);
      if (network->presented()) {
        EXPECT_TRUE(presenting(AdFormat::AppOpen));
        network->closePresented();
      }
      run(1.0);
    }
    EXPECT_EQ(log.count(rule.extra ? "ShowOpenApp In Interstitial 1False"
                                   : "ShowOpenApp In Interstitial 1True",
                        from),
              kPaid);
    EXPECT_EQ(log.count("ShowOpenApp Direct", from) + log.count("ShowOpenApp 3rd Screen", from),
              rule.appOpenRequests);
    EXPECT_EQ(log.count("Showing app open ad.", from), rule.appOpenRequests);
    EXPECT_EQ(InterstitialAdScript::OpenAppBool, rule.counter);
    world.destroy(facade->gameObject());
    world.frame(kFrame);
  }
}

// Once the network is up the manager asks for the interstitial, the rewarded ad and the app-open
// ad, in that order; the interstitial's load goes through the main-thread queue while the other
// two start at once, so the network sees rewarded, app open, interstitial. A load that fails is
// not tried again until the next request to show one.
TEST_F(FullScreenAdsTest, ThePreLoadsComeInTheirOrderAndAFailedLoadWaitsForTheNextShow) {
  std::vector<std::string> loads;
  network->setObserver([&](const platform::AdNetworkEvent& e) {
    if (e.event == "load") loads.push_back(platform::adFormatName(e.format));
  });
  network->settings().loadFailureRate = 1.0;
  buildStack();
  ASSERT_TRUE(runUntil([&] { return loads.size() >= 3; }));
  run(30.0);
  EXPECT_EQ(loads, (std::vector<std::string>{"rewarded", "app_open", "interstitial"}))
      << "a failed load was tried again by itself";
  EXPECT_EQ(interstitial->_interstitialAd, nullptr);

  // The next request to show starts one load, and the request is not kept for when it arrives.
  network->settings().loadFailureRate = 0.0;
  AdController::ShowInterstitial();
  ASSERT_TRUE(runUntil([&] { return interstitial->_interstitialAd != nullptr; }));
  run(2.0);
  EXPECT_EQ(loads.size(), 4u);
  EXPECT_EQ(loads.back(), "interstitial");
  EXPECT_FALSE(network->presented());
}

TEST_F(FullScreenAdsTest, AnAppOpenAdOlderThanFourHoursIsReloadedInsteadOfShown) {
  auto now = std::chrono::system_clock::time_point(std::chrono::hours(1000));
  buildStack();
  // The clock reads the local variable by reference, so moving now forward ages a loaded ad
  // without running any frames.
  appOpen->clock = [&] { return now; };
  ASSERT_TRUE(runUntil([&] { return appOpen->_appOpenAd != nullptr; }));

  // One second short of the limit: the ad is 3 h 59 min 59 s old and still shows.
  now += std::chrono::hours(4) - std::chrono::seconds(1);
  facade->ShowAppOpenAd();
  ASSERT_TRUE(runUntil([&] { return presenting(AdFormat::AppOpen); }));
  network->closePresented();
  ASSERT_TRUE(
      runUntil([&] { return appOpen->_appOpenAd != nullptr && appOpen->_appOpenAd->canShow(); }));

  // The age counts from the reload after the close, which happened at the time already moved
  // forward. This step alone therefore makes the second ad 4 h and 1 s old.
  now += std::chrono::hours(4) + std::chrono::seconds(1);
  const size_t from = log.lines().size();
  facade->ShowAppOpenAd();
  EXPECT_EQ(log.indexOf("App open ad is not ready yet.", from) < log.lines().size(), true);
  EXPECT_LT(log.indexOf("Loading app open ad.", from), log.lines().size());
  run(1.0);
  EXPECT_FALSE(network->presented());
}

TEST_F(FullScreenAdsTest, TheRewardComesOnlyWhenTheCountdownRunsOutAndTheNoticeWithoutAnAd) {
  startReady();
  int rewards = 0;
  AdController::ShowRewardAd([&] { ++rewards; });
  ASSERT_TRUE(runUntil([&] { return presenting(AdFormat::Rewarded); }));
  run(1.0);
  network->closePresented();  // before the countdown: no reward
  run(3.0);
  EXPECT_EQ(rewards, 0);

  ASSERT_TRUE(runUntil([&] { return rewarded->IsRewardLoaded(); }));
  AdController::ShowRewardAd([&] { ++rewards; });
  ASSERT_TRUE(runUntil([&] { return rewards == 1; }, 5.0));
  EXPECT_TRUE(logged("User earned reward: coins, amount: 10"));
  network->closePresented();

  // Straight after a close there is no ad: the notice, a reload, and no reward.
  engine::GameObject& notice = world.createObject("No Video Notice");
  notice.setActive(false);
  rewarded->rewardVideoNotAvailablePopUp = &notice;
  // Shorter than the one second a rewarded ad waits before its reload, so there is still no ad
  // when the next show is asked for.
  run(0.1);
  AdController::ShowRewardAd([&] { ++rewards; });
  ASSERT_TRUE(logged("Rewarded ad not ready."));
  EXPECT_TRUE(notice.activeSelf());
  // Long enough for the reload to arrive. The count staying at 1 shows that the refused request is
  // not kept and rewarded later.
  run(3.0);
  EXPECT_EQ(rewards, 1);
}

// What the studio counts: one impression per ad that was paid for, one reward per reward earned,
// queued for the services, each with an id of its own (kept in memory here: no data folder),
// once the player allowed analytics.
TEST_F(FullScreenAdsTest, EachPaidImpressionAndEachEarnedRewardIsQueuedOnceForAnalytics) {
  engine::PreferenceService::of(world).setInt(platform::kConsentAnalyticsKey, 1);
  auto& services = platform::OnlineServices::install(world, engine::PreferenceService::of(world),
                                                     platform::ServicesSettings{}, {}, "test 1");
  startReady();
  EXPECT_EQ(services.analytics().queue().size(), 0u) << "a pre-load is not an impression";
  int rewards = 0;
  AdController::ShowRewardAd([&] { ++rewards; });
  ASSERT_TRUE(runUntil([&] { return rewards == 1; }, 5.0));
  network->closePresented();
  run(1.0);
  AdController::ShowInterstitial();
  ASSERT_TRUE(runUntil([&] { return presenting(AdFormat::Interstitial); }));
  network->closePresented();
  run(1.0);

  std::vector<nlohmann::json> queued = services.analytics().queue().oldest(10);
  ASSERT_EQ(queued.size(), 3u);
  const std::pair<const char*, const char*> expected[] = {
      {"ad_impression", "rewarded"}, {"ad_reward", "rewarded"}, {"ad_impression", "interstitial"}};
  for (size_t i = 0; i < queued.size(); ++i) {
    EXPECT_EQ(queued[i]["name"], expected[i].first) << i;
    EXPECT_EQ(queued[i]["params"]["format"], expected[i].second) << i;
    EXPECT_TRUE(platform::isInstallId(queued[i]["id"].get<std::string>())) << i;
  }
  EXPECT_EQ(queued[1]["params"]["amount"], 10);
  EXPECT_EQ(services.connection().installId(), consent->installId()) << "one id per install";
}

TEST_F(FullScreenAdsTest, TheRewardedInterstitialExistsOnlyAfterAnExplicitLoadAndCreditsTheScore) {
  startReady();
  // Nothing loads this format during the start, so the first request only logs that it is not
  // ready. The explicit load below is what makes an ad exist.
  AdController::ShowRewardedInterstitialAd();
  EXPECT_EQ(log.count("Rewarded interstitial ad is not ready yet."), 1);
  AdController::LoadRewardedInterstitialAd();
  ASSERT_TRUE(runUntil([&] { return rewardedInterstitial->_rewardedInterstitialAd != nullptr; }));
  AdController::ShowRewardedInterstitialAd();
  ASSERT_TRUE(logged("Rewarded interstitial ad rewarded : 10"));
  // The score is not the logged amount: a reward of 10 leaves 200 under totalscore.
  EXPECT_EQ(engine::PreferenceService::of(world).getInt("totalscore", 0), 200);
}

}  // namespace
