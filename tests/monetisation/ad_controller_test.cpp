/*
 * Pins down which calls the ad facade passes on, and under which conditions. A test sets the
 * fakes, adds a switch holder or a recording manager to the world, calls the facade and compares
 * the shared `calls()` list with the exact texts it expects, order included. The placements in
 * kPlacements need network, switch and manager, while the entries of forwarders() need a manager
 * only. Because the list is shared, SetUp empties it before each test and the table-driven loops
 * empty it again for each row. The remaining tests cover rewards, app-state changes, registration,
 * links and settings.
 */
#include "monetisation/ad_controller.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/store/preference_service.hpp"
#include "monetisation/admob_manager.hpp"
#include "monetisation/admob_manager_script.hpp"
#include "monetisation/remote_config_handler.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

using montest::calls;
using platform::Reachability;
using Strings = std::vector<std::string>;

namespace {

class AdFacadeTest : public ::testing::Test {
 protected:
  // Declared first so the facade built in the world reads the fake settings and the world's
  // components unsubscribe before the fakes go.
  montest::FakePlatform fakes;
  montest::TempFolder folder;
  montest::LogCapture log;
  engine::World world;

  // The calls recorded by an earlier test in the same process have to go first. The store has to
  // be installed before a test reads it or completes a reward.
  void SetUp() override {
    calls().clear();
    engine::PreferenceService::install(world, ":memory:");
  }

  // The switches that tests leave alone are off at the start, so a test turns on just the one it
  // needs. No frame runs here or in addManager: the facade has to find both objects as soon as
  // they are added.
  RemoteConfigHandler& addSwitches() {
    return world.createObject("Switches").addComponent<RemoteConfigHandler>();
  }
  montest::RecordingManager& addManager() {
    return world.createObject("Manager").addComponent<montest::RecordingManager>();
  }
  // The frame is part of the setup, because the facade registers itself only when it first runs. A
  // test that needs the state before that has to create the component itself.
  AdController& addFacade() {
    AdController& facade = world.createObject("Facade").addComponent<AdController>();
    world.frame(1.0f / 60.0f);
    return facade;
  }
  engine::PreferenceStore& store() { return engine::PreferenceService::of(world); }
  // The facade's own lines: a switch holder in a world without services logs that its chain
  // could not start, which is not the facade's doing.
  std::vector<std::string> facadeLog() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
      if (!l.starts_with("RemoteConfigHandler: ")) out.push_back(l);
    return out;
  }
};

struct Placement {
  const char* name;
  // A pointer to the switch member, so one loop can set a different switch for each placement. The
  // two top banners share BannerAd.
  bool RemoteConfigHandler::*gate;
  const char* forwarded;
};

// Every visible placement, its switch and what the manager hears when every check passes.
const Placement kPlacements[] = {
    {"ShowAppOpenAd", &RemoteConfigHandler::AppOpenAd, "manager ShowAppOpenAd"},
    {"ShowInterstitial", &RemoteConfigHandler::InterstitialAd, "manager ShowInterstitial"},
    {"ShowTopRightBanner", &RemoteConfigHandler::BannerAd, "manager ShowTopRightBannerAd"},
    {"ShowTopLeftBanner", &RemoteConfigHandler::BannerAd, "manager ShowTopLeftBannerAd"},
    {"ShowMediumBannerAd", &RemoteConfigHandler::MRECAd, "manager ShowMediumBannerAd"},
    {"ShowRewardedInterstitialAd", &RemoteConfigHandler::RewardedInterstitialAd,
     "manager ShowRewardedInterstitial"},
    {"ShowRewardOnClick", &RemoteConfigHandler::RewardedAd, "manager ShowRewarded with callback"},
};

// `at` throws for a name that is not in the map, so a row added to kPlacements without an
// operation here fails instead of passing untested. Only ShowAppOpenAd goes through the instance;
// the others are static.
void callPlacement(const std::string& name, AdController& facade) {
  static const std::map<std::string, std::function<void(AdController&)>> ops = {
      {"ShowAppOpenAd", [](AdController& f) { f.ShowAppOpenAd(); }},
      {"ShowInterstitial", [](AdController&) { AdController::ShowInterstitial(); }},
      {"ShowTopRightBanner", [](AdController&) { AdController::ShowTopRightBanner(); }},
      {"ShowTopLeftBanner", [](AdController&) { AdController::ShowTopLeftBanner(); }},
      {"ShowMediumBannerAd", [](AdController&) { AdController::ShowMediumBannerAd(); }},
      {"ShowRewardedInterstitialAd",
       [](AdController&) { AdController::ShowRewardedInterstitialAd(); }},
      {"ShowRewardOnClick", [](AdController&) { AdController::ShowRewardOnClick(); }},
  };
  ops.at(name)(facade);
}

// Each of the first four values takes away one requirement and leaves the rest in place, so a
// blocked call can be put down to that one check.
enum class Condition { NetworkOff, NoSwitchHolder, SwitchOff, NoManager, CarrierData, AllOn };

struct GateCase {
  const char* label;
  Condition condition;
  bool forwards;
};

const GateCase kGateCases[] = {
    {"network off", Condition::NetworkOff, false},
    {"no switch holder", Condition::NoSwitchHolder, false},
    {"switch off", Condition::SwitchOff, false},
    {"no manager", Condition::NoManager, false},
    {"carrier data only", Condition::CarrierData, true},
    {"every check passes", Condition::AllOn, true},
};

// Runs 7 placements through 6 conditions, 42 rounds in all, with one facade that lives through
// them.
TEST_F(AdFacadeTest, PlacementsForwardOnlyWhenNetworkSwitchAndManagerAllPass) {
  AdController& facade = addFacade();
  for (const Placement& p : kPlacements) {
    for (const GateCase& c : kGateCases) {
      SCOPED_TRACE(std::string(p.name) + ", " + c.label);
      calls().clear();
      // Only NetworkOff makes the network unreachable. Carrier data has to count as a connection,
      // just like the local network the other rounds use.
      fakes.network.state = c.condition == Condition::NetworkOff ? Reachability::NotReachable
                            : c.condition == Condition::CarrierData
                                ? Reachability::ReachableViaCarrierDataNetwork
                                : Reachability::ReachableViaLocalAreaNetwork;
      engine::GameObject* holder = nullptr;
      if (c.condition != Condition::NoSwitchHolder) {
        RemoteConfigHandler& switches = addSwitches();
        // Writes only this placement's switch: false in the SwitchOff round and true in the others
        // that have a holder.
        switches.*(p.gate) = c.condition != Condition::SwitchOff;
        holder = &switches.gameObject();
      }
      engine::GameObject* manager =
          c.condition != Condition::NoManager ? &addManager().gameObject() : nullptr;

      callPlacement(p.name, facade);

      // Compares the whole list, so a call forwarded twice or to the wrong operation fails just
      // like a missing one.
      EXPECT_EQ(calls(), c.forwards ? Strings{p.forwarded} : Strings{});
      // Both objects have to go before the next round. Otherwise the round without a switch holder
      // would find the one left from the round before and forward.
      if (holder != nullptr) world.destroy(*holder);
      if (manager != nullptr) world.destroy(*manager);
      world.frame(1.0f / 60.0f);
    }
  }
}

// First only the medium banner's switch is on, so the interstitial is held back without stopping
// the call after it. Then both switches are on but the network is off, and neither gets through.
TEST_F(AdFacadeTest, AnotherPlacementsSwitchDoesNotOpenIt) {
  addFacade();
  addManager();
  RemoteConfigHandler& switches = addSwitches();
  switches.MRECAd = true;

  // The result menus: interstitial first, then the medium rectangle.
  AdController::ShowInterstitial();
  AdController::ShowMediumBannerAd();
  EXPECT_EQ(calls(), Strings{"manager ShowMediumBannerAd"});

  calls().clear();
  fakes.network.state = Reachability::NotReachable;
  switches.InterstitialAd = true;
  AdController::ShowInterstitial();
  AdController::ShowMediumBannerAd();
  EXPECT_EQ(calls(), Strings{});
}

// The switch is on and the fake network keeps its default, which lets ads through in the test
// above, so the manager is the one thing absent. There is no facade object either: the static
// operation has to work without one.
TEST_F(AdFacadeTest, RewardOnClickWithoutManagerDoesNothingAndLogsNothing) {
  addSwitches().RewardedAd = true;
  AdController::ShowRewardOnClick();
  EXPECT_EQ(calls(), Strings{});
  EXPECT_EQ(facadeLog(), Strings{});
}

TEST_F(AdFacadeTest, RewardOnClickHandsTheManagerTheLoggingCallback) {
  addSwitches().RewardedAd = true;
  montest::RecordingManager& manager = addManager();
  AdController::ShowRewardOnClick();
  ASSERT_TRUE(manager.lastReward);
  // Still empty after the ad was requested, which shows that the line expected below comes from
  // the callback itself and not from showing the ad.
  EXPECT_EQ(facadeLog(), Strings{});
  manager.lastReward();
  EXPECT_EQ(facadeLog(), Strings{"Reward callback triggered!"});
}

// With the network off and no switch holder the request still reaches the manager, unlike
// ShowRewardOnClick, which needs both.
TEST_F(AdFacadeTest, ShowRewardAdPassesTheCallersCallbackWithTheManagerCheckOnly) {
  fakes.network.state = Reachability::NotReachable;
  montest::RecordingManager& manager = addManager();
  int rewards = 0;
  AdController::ShowRewardAd([&] { ++rewards; });
  ASSERT_TRUE(manager.lastReward);
  manager.lastReward();
  // The test ran the callback once itself, so a count of 2 would mean the facade had run it as
  // well.
  EXPECT_EQ(rewards, 1);
}

struct Forwarder {
  const char* name;
  // Takes the facade so that static and instance operations fit one table; the static ones ignore
  // it.
  std::function<void(AdController&)> call;
  Strings forwarded;
};

// Loads, hides and destroys need a manager only: no network, no switch holder.
const std::vector<Forwarder>& forwarders() {
  // The texts are the manager's names, which can differ from the facade's: LoadRewardedAd arrives
  // as LoadRewardAd, and RequestAppOpen as LoadAppOpenAd. Rows with two texts also fix the order,
  // left before right.
  static const std::vector<Forwarder> table = {
      {"LoadInterstitial",
       [](AdController&) { AdController::LoadInterstitial(); },
       {"manager LoadInterstitialAd"}},
      {"LoadRewardedAd",
       [](AdController&) { AdController::LoadRewardedAd(); },
       {"manager LoadRewardAd"}},
      {"LoadBanner", [](AdController&) { AdController::LoadBanner(); }, {"manager LoadBannerAd"}},
      {"ShowBanner", [](AdController&) { AdController::ShowBanner(); }, {"manager ShowBannerAd"}},
      {"HideBanner", [](AdController&) { AdController::HideBanner(); }, {"manager HideBannerAd"}},
      {"DestroyBanner",
       [](AdController&) { AdController::DestroyBanner(); },
       {"manager DestroyBannerAd"}},
      {"LoadTopRightBanner",
       [](AdController&) { AdController::LoadTopRightBanner(); },
       {"manager LoadTopRightBannerAd"}},
      {"HideTopRightBanner",
       [](AdController&) { AdController::HideTopRightBanner(); },
       {"manager HideTopRightBannerAd"}},
      {"DestroyTopRightBanner",
       [](AdController&) { AdController::DestroyTopRightBanner(); },
       {"manager DestroyTopRightBannerAd"}},
      {"LoadTopLeftBanner",
       [](AdController&) { AdController::LoadTopLeftBanner(); },
       {"manager LoadTopLeftBannerAd"}},
      {"HideTopLeftBanner",
       [](AdController&) { AdController::HideTopLeftBanner(); },
       {"manager HideTopLeftBannerAd"}},
      {"DestroyTopLeftBanner",
       [](AdController&) { AdController::DestroyTopLeftBanner(); },
       {"manager DestroyTopLeftBannerAd"}},
      {"LoadMediumBannerAd",
       [](AdController&) { AdController::LoadMediumBannerAd(); },
       {"manager LoadMediumBannerAd"}},
      {"HideMediumBannerAd",
       [](AdController&) { AdController::HideMediumBannerAd(); },
       {"manager HideMediumBannerAd"}},
      {"DestroyMediumBannerAd",
       [](AdController&) { AdController::DestroyMediumBannerAd(); },
       {"manager DestroyMediumBannerAd"}},
      {"LoadAdaptiveBannerAd",
       [](AdController&) { AdController::LoadAdaptiveBannerAd(); },
       {"manager LoadAdaptiveBannerAd"}},
      {"HideAdaptiveBannerAd",
       [](AdController& f) { f.HideAdaptiveBannerAd(); },
       {"manager HideAdaptiveBannerAd"}},
      {"DestroyAdaptiveBannerAd",
       [](AdController& f) { f.DestroyAdaptiveBannerAd(); },
       {"manager DestroyAdaptiveBannerAd"}},
      {"RequestAppOpen", [](AdController& f) { f.RequestAppOpen(); }, {"manager LoadAppOpenAd"}},
      {"LoadRewardedInterstitialAd",
       [](AdController&) { AdController::LoadRewardedInterstitialAd(); },
       {"manager LoadRewardedInterstitialAd"}},
      {"HideTopBanners",
       [](AdController&) { AdController::HideTopBanners(); },
       {"manager HideTopLeftBannerAd", "manager HideTopRightBannerAd"}},
      {"LoadTopBanners",
       [](AdController&) { AdController::LoadTopBanners(); },
       {"manager LoadTopLeftBannerAd", "manager LoadTopRightBannerAd"}},
      {"DestroyBanners",
       [](AdController&) { AdController::DestroyBanners(); },
       {"manager DestroyTopLeftBannerAd", "manager DestroyTopRightBannerAd"}},
  };
  return table;
}

// Each operation is called twice: without a manager it has to do nothing, and with one it has to
// leave exactly its row's texts.
TEST_F(AdFacadeTest, ForwardersNeedOnlyAManagerAndKeepTheirOrder) {
  AdController& facade = addFacade();
  fakes.network.state = Reachability::NotReachable;
  for (const Forwarder& f : forwarders()) {
    SCOPED_TRACE(f.name);
    calls().clear();
    f.call(facade);
    EXPECT_EQ(calls(), Strings{}) << "without a manager";
    engine::GameObject& manager = addManager().gameObject();
    f.call(facade);
    EXPECT_EQ(calls(), f.forwarded);
    // Destroyed without running a frame, and the next row still has to find no manager.
    world.destroy(manager);
  }
}

// Shows right before left, the reverse of the order in which the top banners are loaded, hidden
// and destroyed. The first call is made with the switches untouched, so it also shows that
// BannerAd starts off.
TEST_F(AdFacadeTest, TopBannersShowRightThenLeftAndOnlyWithTheBannerSwitch) {
  addManager();
  RemoteConfigHandler& switches = addSwitches();
  AdController::ShowTopBanners();
  EXPECT_EQ(calls(), Strings{});
  switches.BannerAd = true;
  AdController::ShowTopBanners();
  EXPECT_EQ(calls(), (Strings{"manager ShowTopRightBannerAd", "manager ShowTopLeftBannerAd"}));
}

TEST_F(AdFacadeTest, SecondaryManagerForwardersNeedOnlyTheSecondaryManager) {
  AdController& facade = addFacade();
  // The main manager is there from the start, so the empty list after the first round shows that
  // these three operations do not fall back on it.
  addManager();
  fakes.network.state = Reachability::NotReachable;
  auto callAll = [&] {
    facade.ShowTopRightBannerAd();
    facade.HideTopRightBannerAd();
    facade.LoadCollapsibleBannerAd();
  };
  callAll();
  EXPECT_EQ(calls(), Strings{});

  // The secondary manager is the only thing added between the two rounds; the network stays off
  // and there is still no switch holder.
  world.createObject("Secondary").addComponent<montest::RecordingSecondary>();
  world.frame(1.0f / 60.0f);
  callAll();
  EXPECT_EQ(calls(), (Strings{"secondary ShowTopRightBanner", "secondary HideTopRightBannerAd",
                              "secondary LoadCollapsiveBannerAd"}));
}

// Each reward is worth 200, so an empty store goes to 200 and then 400.
TEST_F(AdFacadeTest, TwoCompletedRewardsAddFourHundredToTheStoredScore) {
  AdController& facade = addFacade();
  facade.OnRewardSuccessfull();
  facade.OnRewardSuccessfull();
  EXPECT_EQ(store().getInt("totalscore"), 400);
  EXPECT_EQ(facadeLog(), (Strings{"Rewarded interstital ad watched successfully",
                                  "Rewarded interstital ad watched successfully"}));

  // Writing the store from outside shows that the facade adds to the stored value and keeps no
  // total of its own: 1000 becomes 1200, not 600.
  store().setInt("totalscore", 1000);
  facade.OnRewardSuccessfull();
  EXPECT_EQ(store().getInt("totalscore"), 1200);
}

// The reward of 200 would pass the limit by 150. Signed overflow is undefined in C++, so the sum
// has to be capped before it is formed.
TEST_F(AdFacadeTest, RewardNearTheLargestScoreStopsThereInsteadOfWrapping) {
  AdController& facade = addFacade();
  store().setInt("totalscore", INT_MAX - 50);
  facade.OnRewardSuccessfull();
  EXPECT_EQ(store().getInt("totalscore"), INT_MAX);
}

struct AppStateCase {
  const char* label;
  // Raises the event on the fake notifier; the remaining fields set the conditions and name the
  // expected log lines and calls.
  std::function<void(platform::AppStateNotifier&)> raise;
  Reachability network;
  bool appOpenSwitch;
  Strings log;
  Strings forwarded;
};

// Only a change to the foreground offers an ad, and only with network and switch on. A resume
// after a pause is logged but offers nothing, although its row has both on.
TEST_F(AdFacadeTest, AppStateChangesLogAndOfferAnAppOpenAdOnlyOnReturn) {
  using platform::AppState;
  const std::vector<AppStateCase> cases = {
      {"foreground",
       [](auto& n) { n.raiseState(AppState::Foreground); },
       Reachability::ReachableViaLocalAreaNetwork,
       true,
       {"App State changed to : Foreground"},
       {"manager ShowAppOpenAd"}},
      {"foreground without network",
       [](auto& n) { n.raiseState(AppState::Foreground); },
       Reachability::NotReachable,
       true,
       {"App State changed to : Foreground"},
       {}},
      {"foreground with the switch off",
       [](auto& n) { n.raiseState(AppState::Foreground); },
       Reachability::ReachableViaLocalAreaNetwork,
       false,
       {"App State changed to : Foreground"},
       {}},
      {"background",
       [](auto& n) { n.raiseState(AppState::Background); },
       Reachability::ReachableViaLocalAreaNetwork,
       true,
       {"App State changed to : Background"},
       {}},
      {"pause",
       [](auto& n) { n.raisePause(true); },
       Reachability::ReachableViaLocalAreaNetwork,
       true,
       {"On Application Pause True"},
       {}},
      {"resume",
       [](auto& n) { n.raisePause(false); },
       Reachability::ReachableViaLocalAreaNetwork,
       true,
       {"On Application Pause False"},
       {}},
  };
  // One facade, manager and switch holder serve every row, which is why each row sets both the
  // network and the switch instead of relying on the one before.
  addFacade();
  addManager();
  RemoteConfigHandler& switches = addSwitches();
  for (const AppStateCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A new capture for each row, so it holds only the lines of that row's event. It starts after
    // the switch holder was added and no frame runs in the loop, so the lines are compared
    // unfiltered.
    montest::LogCapture lines;
    calls().clear();
    fakes.network.state = c.network;
    switches.AppOpenAd = c.appOpenSwitch;
    // The facade reacts inside this call, as the results are compared without running a frame.
    c.raise(fakes.appState);
    EXPECT_EQ(lines.lines(), c.log);
    EXPECT_EQ(calls(), c.forwarded);
  }
}

TEST_F(AdFacadeTest, StartRegistersKeepsTheScreenAwakeAndSurvivesSceneLoads) {
  // Built by hand, because addFacade would already have run the frame that registers it.
  AdController& facade = world.createObject("Facade").addComponent<AdController>();
  // The registration is static and shared by all tests, so this also relies on earlier facades
  // having cleared it when they went.
  EXPECT_EQ(AdController::instance, nullptr) << "registered only when it first runs";
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(AdController::instance, &facade);
  EXPECT_EQ(fakes.screen.requests, 1);
  EXPECT_TRUE(world.persistent(facade.gameObject()));
}

// A facade that stayed subscribed would log and forward on the event raised below, since manager
// and switch are both ready for it. The registration and the listener have to be gone right after
// the destroy call, without another frame.
TEST_F(AdFacadeTest, DestroyedFacadeLeavesTheNotificationsAndTheRegistration) {
  AdController& facade = addFacade();
  addManager();
  addSwitches().AppOpenAd = true;
  world.destroy(facade.gameObject());
  EXPECT_EQ(AdController::instance, nullptr);
  EXPECT_EQ(fakes.appState.listenerCount(), 0);
  fakes.appState.raiseState(platform::AppState::Foreground);
  EXPECT_EQ(calls(), Strings{});
  EXPECT_EQ(facadeLog(), Strings{});
}

// Without a moreGamesUrl the store link is put together from the host and the developer id, whose
// space becomes %20. Once moreGamesUrl is set, it is used whole and as it stands.
TEST_F(AdFacadeTest, StoreAndPrivacyLinksGoToTheOpener) {
  fakes.settings.privacyPolicyHost = "policy.example.org";
  fakes.settings.storeHost = "store.example.org";
  fakes.settings.developerId = "Nutmeg Football";
  AdController& facade = addFacade();
  facade.MoreGames();
  facade.PrivacyPolicy();
  facade.moreGamesUrl = "https://games.example.org/all";
  facade.MoreGames();
  EXPECT_EQ(calls(), (Strings{"link https://store.example.org/store/apps/dev?id=Nutmeg%20Football",
                              "link https://policy.example.org/privacy-policy/",
                              "link https://games.example.org/all"}));
}

TEST_F(AdFacadeTest, ShareAndRateReachTheirTargetsOnlyWhenSet) {
  AdController& facade = addFacade();
  // The same seven calls are made three times: with no targets, with both set and after both are
  // destroyed. Only five leave a record even with targets, as ShareText and ShowCrossPromotionAd
  // reach neither of them.
  auto callAll = [&] {
    facade.CheckRateGame();
    facade.ShareScreenshot();
    facade.ShareTextAndURL("I'm Playing Nutmeg", "https://store/x");
    facade.ShareTextAndURLToWhatsApp("text", "https://store/y");
    facade.ShareURL("https://store/z");
    facade.ShareText("ignored");
    facade.ShowCrossPromotionAd();
  };
  callAll();
  EXPECT_EQ(calls(), Strings{});

  engine::GameObject& services = world.createObject("Services");
  facade.rateScript = &services.addComponent<montest::RecordingRate>();
  facade.shareManager = &services.addComponent<montest::RecordingShare>();
  callAll();
  EXPECT_EQ(calls(), (Strings{"rate CheckRateToShow", "share ShareScreenshot",
                              "share ShareTextAndURL I'm Playing Nutmeg | https://store/x",
                              "share ShareTextAndURLToWhatsApp text | https://store/y",
                              "share ShareURL https://store/z"}));

  calls().clear();
  // The test does not reset the facade's two fields, so the facade has to notice by itself that
  // the objects behind them are gone.
  world.destroy(services);
  callAll();
  EXPECT_EQ(calls(), Strings{}) << "targets that went with their object are not called";
}

TEST_F(AdFacadeTest, AdUnitIdsStartFromTheSettingsOneFieldPerName) {
  // The counter gives each setting its own id, ending in 1000000000, 1000000001 and so on, so a
  // field filled from the wrong name shows up as a mismatch.
  int n = 0;
  for (auto& [name, id] : fakes.settings.adUnitIds)
    id = "pub-test/" + std::to_string(1000000000 + n++);
  // Created only after the ids are in place, because the fields take their starting values from
  // the settings.
  const AdController& facade = addFacade();

  std::set<std::string> seen;
  // Walks the table of names and member pointers, and compares each field with the setting of the
  // same name.
  for (const auto& [name, member] : AdController::adUnitIdFields()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(facade.*member, fakes.settings.adUnitId(name));
    seen.insert(facade.*member);
  }
  // Distinct values in every field: no field is filled twice and none is left out.
  EXPECT_EQ(seen.size(), AdController::adUnitIdFields().size());
  // Equal counts on both sides mean that there is no setting without a field. An id added to only
  // one of them fails here.
  EXPECT_EQ(seen.size(), fakes.settings.adUnitIds.size());
  // Reads two fields directly, without the table, so an entry that pairs either name with another
  // member is noticed even if the facade was filled through that same table.
  EXPECT_EQ(facade.adMobRewardTestId, fakes.settings.adUnitId("adMobRewardTestId"));
  EXPECT_EQ(facade.nativeAdIdIOS, fakes.settings.adUnitId("nativeAdIdIOS"));
  EXPECT_TRUE(facade.useTestAds);
  EXPECT_EQ(facade.gameTitle, "Game Name");
}

}  // namespace
