/*
 * Drives the banner controllers, the ad manager and the consent flow against a simulated network,
 * stepping frames until its delayed answers arrive, and judges them by log lines, visible banners
 * and stored preferences. The banner tests first wait for the fixture's pre-loads, then act
 * through the facade. The first manager tests build the stack by hand, so that they can set a
 * failure rate beforehand or look at the state before consent. The last two build worlds of their
 * own, and one of them keeps its preference file across two worlds to stand for a relaunch.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/store/preference_service.hpp"
#include "engine/ui/button.hpp"
#include "monetisation/show_consent_form.hpp"
#include "platform/consent_keys.hpp"
#include "tests/monetisation/ad_stack_fixture.hpp"

using platform::AdFormat;

namespace {

class BannerLifeTest : public montest::AdStackTest {
 protected:
  // Counts over the whole log of the test, so the expected values add up from step to step.
  int loads(const std::string& line = "Loading banner ad.") { return log.count(line); }
  // Ids tell one banner view from another: the same id after a hide means the view was reused, a
  // different one means a new view was made.
  std::vector<int> shownIds() {
    std::vector<int> ids;
    for (const auto& b : network->visibleBanners()) ids.push_back(b.id);
    return ids;
  }
};

// The load count runs 1 after the first show, still 1 after hide and show, 2 after destroy and
// show, 3 with the failed load and 4 with the explicit LoadBanner.
TEST_F(BannerLifeTest, ShowLoadsHideKeepsDestroyForgetsAndAFailedLoadWaitsForAnExplicitOne) {
  startReady();
  AdController::ShowBanner();
  ASSERT_TRUE(runUntil([&] { return shownIds().size() == 1; }));
  const int first = shownIds()[0];
  EXPECT_EQ(loads(), 1);

  AdController::ShowBanner();  // visible already: shown again (in the next frame), nothing loaded
  run(0.1);
  AdController::HideBanner();
  run(1.0);
  EXPECT_TRUE(shownIds().empty());
  AdController::ShowBanner();
  run(0.1);
  EXPECT_EQ(shownIds(), std::vector<int>{first});
  EXPECT_EQ(loads(), 1);

  AdController::DestroyBanner();
  EXPECT_TRUE(shownIds().empty());
  AdController::ShowBanner();
  ASSERT_TRUE(runUntil([&] { return shownIds().size() == 1; }));
  EXPECT_NE(shownIds()[0], first);
  EXPECT_EQ(loads(), 2);

  // A failed load leaves an empty view that later shows do not retry.
  network->settings().loadFailureRate = 1.0;
  AdController::DestroyBanner();
  AdController::ShowBanner();
  // Besides checking the text, this steps frames until the failure has arrived, so that the next
  // show meets a view whose load has already failed.
  ASSERT_TRUE(
      logged("Banner view failed to load an ad with error : Code: 2, Message: Network "
             "error: the request did not go through."));
  AdController::ShowBanner();
  // Twice the half-second load latency: a retry would have been logged and answered by now.
  run(1.0);
  EXPECT_EQ(loads(), 3);
  EXPECT_TRUE(shownIds().empty());
  network->settings().loadFailureRate = 0.0;
  AdController::LoadBanner();
  ASSERT_TRUE(runUntil([&] { return shownIds().size() == 1; }));
  EXPECT_EQ(loads(), 4);
}

TEST_F(BannerLifeTest, EachPlacementSitsWhereAndAsLargeAsItsControllerSays) {
  startReady();
  AdController::ShowTopBanners();
  AdController::ShowMediumBannerAd();
  AdController::LoadAdaptiveBannerAd();
  AdController::LoadAdaptiveBannerAd();  // replaces the first
  ASSERT_TRUE(runUntil([&] { return network->visibleBanners().size() == 4; }));
  // The wait above stops as soon as four are visible. Another second lets a late fifth appear,
  // such as a first adaptive banner that was not replaced, before the final count.
  run(1.0);
  // Two banners at one position would collapse into a single entry, which is why the number of
  // banners is checked separately below. A position without a banner gives an empty label and
  // fails its comparison.
  std::map<platform::AdPosition, std::string> placed;
  for (const auto& b : network->visibleBanners()) placed[b.position] = b.size.label();
  EXPECT_EQ(placed[platform::AdPosition::TopLeft], "320x50");
  EXPECT_EQ(placed[platform::AdPosition::TopRight], "320x50");
  EXPECT_EQ(placed[platform::AdPosition::BottomLeft], "300x250");
  EXPECT_EQ(placed[platform::AdPosition::Bottom], "adaptive 1280x90");
  EXPECT_EQ(network->visibleBanners().size(), 4u);
  // The top-left and top-right banners take the standard banner's test unit.
  EXPECT_EQ(topLeft->_adUnitBannerId, facade->adMobBannerTestId);
  EXPECT_EQ(topRight->_adUnitBannerId, facade->adMobBannerTestId);
}

TEST_F(BannerLifeTest, CollapsibleBannersAskForTheirExtraAndCanAllBeRemoved) {
  startReady();
  // The fixture's stack has no AdmobManager; collapsible banners requested through the facade end
  // up in this one's list.
  AdmobManager& secondary = facade->gameObject().addComponent<AdmobManager>();
  run(0.1);
  facade->LoadCollapsibleBannerAd();
  facade->LoadCollapsibleBannerAd();
  ASSERT_TRUE(runUntil([&] { return network->visibleBanners().size() == 2; }));
  // Unlike the adaptive banner, a second load adds a view beside the first.
  ASSERT_EQ(secondary._collapsibleBannerViews.size(), 2u);
  EXPECT_NE(secondary._collapsibleBannerViews[0]->responseInfo().find("collapsible towards bottom"),
            std::string::npos);
  for (const auto& b : network->visibleBanners())
    EXPECT_EQ(b.position, platform::AdPosition::Bottom);
  // Takes effect at once: the visible list is checked with no frame in between.
  secondary.DestroyCollapsibleBanners();
  EXPECT_TRUE(network->visibleBanners().empty());

  facade->ShowTopRightBannerAd();  // creates and loads
  ASSERT_TRUE(logged("Loading top right banner ad."));
  ASSERT_TRUE(runUntil([&] { return network->visibleBanners().size() == 1; }));
  facade->ShowTopRightBannerAd();  // shows the existing view
  EXPECT_TRUE(logged("Showing topRight banner view."));
  EXPECT_EQ(log.count("Loading top right banner ad."), 1);
}

class ManagerTest : public montest::AdStackTest {};

// _isInitialized is static and outlives each manager: empty after a failure, which lets the next
// manager start, and true after a success, which stops it. The "Initializing" count therefore goes
// 1, 2, 2.
TEST_F(ManagerTest, ASecondInitialisationWhileTheFirstRunsDoesNothingAndAFailedOneMayStartAgain) {
  network->settings().initFailureRate = 1.0;
  buildStack();
  // This frame starts the manager. Its answer takes half a second, so the explicit call below
  // falls while the first initialisation is still running.
  world.frame(kFrame);
  manager->InitializeGoogleMobileAds();
  EXPECT_EQ(log.count("Google Mobile Ads Initializing. "), 1);
  ASSERT_TRUE(logged("Google Mobile Ads initialization failed."));
  EXPECT_FALSE(AdmobManagerScript::_isInitialized.has_value());
  EXPECT_EQ(log.count("Loading interstitial ad."), 0);

  // A scene reload brings a new manager: it starts again, and this time it works.
  network->settings().initFailureRate = 0.0;
  world.destroy(facade->gameObject());
  world.frame(kFrame);
  buildStack();
  ASSERT_TRUE(logged("Adapter nutmeg.SimulatedBiddingAdapter is Ready"));
  EXPECT_TRUE(logged("Adapter nutmeg.SimulatedWaterfallAdapter is Ready"));
  EXPECT_EQ(log.count("Google Mobile Ads Initializing. "), 2);
  run(0.1);
  EXPECT_EQ(AdmobManagerScript::_isInitialized, std::optional<bool>(true));
  EXPECT_EQ(network->requestConfiguration().testDeviceIds.size(), 4u);

  // After a success, a later manager does not initialise again.
  world.destroy(facade->gameObject());
  world.frame(kFrame);
  buildStack();
  run(1.0);
  EXPECT_EQ(log.count("Google Mobile Ads Initializing. "), 2);
}

TEST_F(ManagerTest, AdsLoadWhileTheConsentFormWaitsAndAreNonPersonalisedUntilConsent) {
  buildStack();
  ASSERT_TRUE(runUntil([&] {
    return interstitial->_interstitialAd != nullptr && rewarded->_rewardedAd != nullptr &&
           appOpen->_appOpenAd != nullptr;
  }));
  EXPECT_TRUE(consent->formOpen());
  EXPECT_EQ(consent->consentStatus(), platform::ConsentStatus::Required);
  // Requested before the form was answered, so the response carries the non-personalised mark.
  EXPECT_NE(interstitial->_interstitialAd->responseInfo().find("non-personalised"),
            std::string::npos);

  // Both flags are false, yet analytics is stored as 1: with this choice the flags do not count.
  consent->answer({platform::ConsentAnswer::Choice::Consent, false, false});
  EXPECT_FALSE(consent->formOpen());
  engine::PreferenceStore& store = engine::PreferenceService::of(world);
  EXPECT_EQ(store.getString(platform::kConsentStatusKey), "obtained");
  EXPECT_EQ(store.getString(platform::kConsentChoiceKey), "consent");
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(store.getInt(platform::kConsentAnalyticsKey, -1), 1);
  AdController::ShowBanner();
  ASSERT_TRUE(runUntil([&] { return !network->visibleBanners().empty(); }));
  EXPECT_FALSE(network->visibleBanners()[0].nonPersonalised);
}

struct ConsentCase {
  const char* name;
  const char* region;
  // Whether the device's own hashed id goes into the request. The debug geography is EEA in each
  // case and has no effect without it.
  bool deviceListed;
  // Expected result: the form opens on the first launch, and the refusal given there turns
  // personalised ads and analytics off.
  bool asked;
};

// The region setting decides, unless the request's debug geography applies to this device.
const ConsentCase kConsentCases[] = {
    {"in the EEA", "EEA", false, true},
    {"elsewhere", "other", false, false},
    {"elsewhere, a test device with the EEA debug geography", "other", true, true},
};

TEST_F(ManagerTest, TheFormIsAskedByRegionOrDebugGeographyAndOnlyUntilAnswered) {
  for (const ConsentCase& c : kConsentCases) {
    SCOPED_TRACE(c.name);
    // Declared outside the launch loop, so the second world reads what the first one stored, and
    // inside the case loop, so no answer leaks into the next case.
    montest::TempFolder prefs;
    for (int launch = 0; launch < 2; ++launch) {
      engine::World w;
      engine::PreferenceService::install(w, prefs.path / "prefs.db");
      auto& info = platform::LocalConsentInformation::install(w, c.region);
      platform::ConsentRequestParameters p;
      p.debugGeography = platform::DebugGeography::EEA;
      if (c.deviceListed) p.testDeviceHashedIds = {info.deviceHashedId()};
      bool dismissed = false;
      // The form is requested from within the update's callback. The dismissal callback must also
      // run when no form is needed, hence the check of the flag in each launch.
      info.update(p, [&](std::optional<platform::FormError>) {
        info.loadAndShowConsentFormIfRequired([&](auto) { dismissed = true; });
      });
      w.frame(kFrame);
      // Asked on the first launch only: the answer is kept in the store.
      EXPECT_EQ(info.formOpen(), c.asked && launch == 0) << "launch " << launch;
      // The reverse of plain consent: both flags are true, but the refusal still stores analytics
      // as 0.
      if (info.formOpen()) info.answer({platform::ConsentAnswer::Choice::DoNotConsent, true, true});
      w.frame(kFrame);
      w.frame(kFrame);
      EXPECT_TRUE(dismissed);
      // Holds on the second launch too, where no form opens and the refusal comes from the store.
      EXPECT_EQ(info.personalisedAdsAllowed(), !c.asked);
      // Where nobody is asked, the expected 1 differs from the default 0, so it must really have
      // been stored.
      EXPECT_EQ(engine::PreferenceService::of(w).getInt(platform::kConsentAnalyticsKey, 0),
                c.asked ? 0 : 1);
    }
  }
}

TEST_F(ManagerTest, ThePrivacyButtonReopensTheFormAndStaysPressableOnlyWherePrivacyOptionsApply) {
  for (const char* region : {"EEA", "other"}) {
    SCOPED_TRACE(region);
    engine::World w;
    montest::TempFolder prefs;
    engine::PreferenceService::install(w, prefs.path / "prefs.db");
    auto& info = platform::LocalConsentInformation::install(w, region);
    info.update({}, {});
    w.frame(kFrame);
    if (info.formOpen()) info.answer({platform::ConsentAnswer::Choice::Consent, true, true});
    engine::GameObject& o = w.createObject("Privacy Options Button");
    auto& button = o.addComponent<engine::Button>();
    auto& form = o.addComponent<ShowConsentForm>();
    form._privacyButton = &button;
    w.frame(kFrame);
    button.click();
    const bool required = std::string(region) == "EEA";
    // Outside the EEA the click opens nothing.
    EXPECT_EQ(info.formOpen(), required);
    if (required) info.answer({platform::ConsentAnswer::Choice::Custom, false, true});
    w.frame(kFrame);
    w.frame(kFrame);
    // In the EEA the button stays usable after an answer, so the choice can be changed again;
    // elsewhere it ends up disabled.
    EXPECT_EQ(button.interactable, required);
    if (required) {
      EXPECT_EQ(engine::PreferenceService::of(w).getString(platform::kConsentChoiceKey), "custom");
      EXPECT_FALSE(info.personalisedAdsAllowed());
    }
  }
}

}  // namespace
