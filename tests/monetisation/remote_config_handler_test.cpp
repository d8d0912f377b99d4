/*
 * Drives RemoteConfigHandler through sign-in, fetch and delivery of its switches against a
 * ReferenceServer whose data and faults the test chooses. Each test points a ServicesWorld at the
 * server, adds a holder with every switch on and steps frames until a condition holds, then
 * compares the switches, the requests the server received or the log. Since the switches start as
 * true, a delivered false is what shows that a value arrived. RemoteConfigHandler::Instance is
 * static and is cleared between worlds, so that each new world starts without a holder.
 */
#include "monetisation/remote_config_handler.hpp"

#include <gtest/gtest.h>

#include <array>

#include "tests/platform/services_test_support.hpp"

namespace {

using svctest::ReferenceServer;
using svctest::ServicesWorld;

using Field = bool RemoteConfigHandler::*;
// Pointers to members let the tests set and check the switches in a loop. A switch missing from
// this list is neither turned on by addHolder() nor checked. The count has to match the entries:
// with too few, the rest would be null member pointers.
constexpr std::array<Field, 11> kFields{&RemoteConfigHandler::BannerAd,
                                        &RemoteConfigHandler::InterstitialAd,
                                        &RemoteConfigHandler::InterstitialAd_Short,
                                        &RemoteConfigHandler::RewardedAd,
                                        &RemoteConfigHandler::RewardedInterstitialAd,
                                        &RemoteConfigHandler::AppOpenAd,
                                        &RemoteConfigHandler::MRECAd,
                                        &RemoteConfigHandler::HeavyAds,
                                        &RemoteConfigHandler::FromFirstScreen,
                                        &RemoteConfigHandler::ExtraOpenApp,
                                        &RemoteConfigHandler::ExtraOpenApp_Show3};

class RemoteSwitchesTest : public ::testing::Test {
 protected:
  // A holder that finds Instance set counts as a duplicate, so a pointer left over from one test
  // would change how the next test's holder behaves.
  void TearDown() override { RemoteConfigHandler::Instance = nullptr; }

  // A holder with every switch authored on, as a scene would set it up before its callbacks.
  static RemoteConfigHandler& addHolder(ServicesWorld& w, bool testMode = false) {
    // The batch holds the component's callbacks back until endBatch(), so they run with the
    // switches and isTestMode already in place.
    w.world.beginBatch();
    auto& h = w.world.createObject("Switches").addComponent<RemoteConfigHandler>();
    for (Field f : kFields) h.*f = true;
    h.isTestMode = testMode;
    w.world.endBatch();
    return h;
  }
  montest::TempFolder folder;
  // Built before the test body, so it captures from the start of the test; a LogCapture made
  // inside a test takes over until it ends.
  montest::LogCapture log;
};

TEST_F(RemoteSwitchesTest, DeliveredKeysSetTheirSwitchesAndNothingElse) {
  struct Case {
    const char* what;
    // A braced list of pairs that each begin with a string becomes a JSON object, so {{"BannerAd",
    // false}} is an object with one key.
    nlohmann::json switches;
    bool testMode;
    // The switches expected to be false afterwards; those not listed must still be true.
    std::vector<Field> turnedOff;
  };
  // The key of the MRECAd member is spelled MrecAd. A false under "MRECAd" therefore leaves all
  // eleven switches on, while one under "MrecAd" turns that single switch off.
  const Case cases[] = {
      {"only BannerAd false", {{"BannerAd", false}}, false, {&RemoteConfigHandler::BannerAd}},
      {"MRECAd is not the key", {{"MRECAd", false}}, false, {}},
      {"MrecAd sets MRECAd", {{"MrecAd", false}}, false, {&RemoteConfigHandler::MRECAd}},
      {"test mode ignores values", {{"BannerAd", false}, {"AppOpenAd", false}}, true, {}},
      {"every key",
       {{"BannerAd", false},
        {"InterstitialAd", false},
        {"InterstitialAd_Short", false},
        {"RewardedAd", false},
        {"RewardedInterstitialAd", false},
        {"AppOpenAd", false},
        {"MrecAd", false},
        {"HeavyAds", false},
        {"FromFirstScreen", false},
        {"ExtraOpenApp", false},
        {"ExtraOpenApp_Show3", false}},
       false,
       {kFields.begin(), kFields.end()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    montest::TempFolder dir;
    ReferenceServer server(dir.path, {{"switches", c.switches}});
    ASSERT_TRUE(server.running());
    ServicesWorld w(svctest::online(server.url()));
    RemoteConfigHandler& h = addHolder(w, c.testMode);
    // A negative result means the condition was not met. Test mode also ends with isInitialized
    // set, although its values are ignored.
    ASSERT_GE(w.runUntil([&] { return h.isInitialized; }), 0);
    for (Field f : kFields) {
      // For "only BannerAd false" the search succeeds for BannerAd alone, so that switch must be
      // false and the ten others true.
      const bool off = std::find(c.turnedOff.begin(), c.turnedOff.end(), f) != c.turnedOff.end();
      EXPECT_EQ(h.*f, !off);
    }
    // Both attribute records go out empty: nothing about the player is sent.
    const auto fetches = server.requests("switches");
    // Has to stop the test on failure, because the next check reads fetches[0].
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0]["body"], (nlohmann::json{{"user", nlohmann::json::object()},
                                                  {"app", nlohmann::json::object()}}));
    // TearDown runs only after the whole loop, so the pointer is cleared here for the next case's
    // holder.
    RemoteConfigHandler::Instance = nullptr;
  }
}

TEST_F(RemoteSwitchesTest, ADuplicateHolderGoesButItsFetchReachesTheFirstAndTheLastValueWins) {
  ReferenceServer server(folder.path, {{"switches", {{"InterstitialAd", true}}}});
  ASSERT_TRUE(server.running());
  ServicesWorld w(svctest::online(server.url()));
  RemoteConfigHandler& first = addHolder(w);
  // The server delivers true, so the switch is turned off first; otherwise the delivery would
  // change nothing that can be seen.
  first.InterstitialAd = false;
  ASSERT_GE(w.runUntil([&] { return first.isInitialized; }), 0);
  EXPECT_TRUE(first.InterstitialAd);

  // The new data is what the second holder's fetch receives. The first holder's switch is true at
  // this point, so a false on it later can only come from that fetch.
  server.setData({{"switches", {{"InterstitialAd", false}}}});
  RemoteConfigHandler& second = addHolder(w);
  EXPECT_EQ(RemoteConfigHandler::Instance, &first);
  (void)second;
  // The duplicate is going away, so its isInitialized cannot be waited on. Two requests alone
  // would not be enough either, since the answer may still be on its way: the connection must be
  // idle and the main thread queue empty too.
  ASSERT_GE(w.runUntil([&] {
    return server.requests("switches").size() == 2 && w.services->connection().http().idle() &&
           w.world.mainThreadQueue().empty();
  }),
            0);
  w.frames(2);
  EXPECT_FALSE(first.InterstitialAd);
  EXPECT_EQ(server.requests("signin").size(), 1u) << "signed in again";
  // One subscriber is left, the first holder; the duplicate must not leave a subscription behind.
  EXPECT_EQ(w.services->switches().subscribers(), 1u);

  // Destroying the first holder has to end its subscription and clear Instance, or later
  // deliveries would reach an object that no longer exists.
  w.world.destroy(first.gameObject());
  EXPECT_EQ(w.services->switches().subscribers(), 0u);
  EXPECT_EQ(RemoteConfigHandler::Instance, nullptr);
}

TEST_F(RemoteSwitchesTest, TheSessionIsKeptInTheStoreAndReusedByTheNextLaunch) {
  ReferenceServer server(folder.path, {{"switches", {{"BannerAd", false}}}});
  ASSERT_TRUE(server.running());
  montest::TempFolder data;
  for (int launch = 0; launch < 2; ++launch) {
    // Both launches use the same data folder, which is how the second one finds the session stored
    // by the first.
    ServicesWorld w(svctest::online(server.url()), true, data.path);
    RemoteConfigHandler& h = addHolder(w);
    // On the second launch a duplicate starts in the same frame, while the core is starting:
    // it too finds the kept session.
    if (launch == 1) addHolder(w);
    // The server counts across both launches. Launch 0 waits for 1 + 2 * 0 = 1 fetch, and launch 1
    // for 1 + 2 * 1 = 3, because its holder and the duplicate each fetch once.
    ASSERT_GE(w.runUntil([&] {
      return h.isInitialized && server.requests("switches").size() == 1u + 2u * launch &&
             w.services->connection().http().idle() && w.world.mainThreadQueue().empty();
    }),
              0);
    RemoteConfigHandler::Instance = nullptr;
  }
  const auto signins = server.requests("signin");
  ASSERT_EQ(signins.size(), 1u);
  const auto fetches = server.requests("switches");
  ASSERT_EQ(fetches.size(), 3u);
  // Equal authorization values across the three fetches show that the stored session was used, not
  // merely that a second sign-in was skipped.
  EXPECT_EQ(fetches[0]["auth"], fetches[1]["auth"]);
  EXPECT_EQ(fetches[0]["auth"], fetches[2]["auth"]);
  EXPECT_TRUE(fetches[0]["auth"].get<std::string>().starts_with("Bearer "));
}

// Offline, a server that is down, or one that answers badly: one line naming where it failed,
// the authored values stay and the chain is not tried again. Offline is the default state of a
// game without a back end: its line is information, every other case an error.
TEST_F(RemoteSwitchesTest, AFailedChainLogsOneErrorAndKeepsTheAuthoredSwitches) {
  struct Case {
    const char* what;
    // Each entry pairs an endpoint with the way it should misbehave, such as "signin=garbage".
    std::vector<std::string> faults;
    bool offline;
    bool down;
    std::vector<std::string> mentions;
    // No row overrides this. BannerAd is delivered as false, so an answer applied by mistake would
    // show up in the check that every switch is still on.
    nlohmann::json switches = {{"BannerAd", false}};
  };
  const Case cases[] = {
      {"offline", {}, true, false, {"offline", "services.url is empty", "authored switches stay"}},
      {"server down", {}, false, true, {"sign-in failed", "/v1/auth/anonymous", "no connection"}},
      {"sign-in answers garbage",
       {"signin=garbage"},
       false,
       false,
       {"/v1/auth/anonymous", "'(body)'", "not JSON"}},
      {"sign-in token of a wrong type",
       {"signin=wrong-type"},
       false,
       false,
       {"/v1/auth/anonymous", "'token'", "expected a string, got an integer"}},
      {"fetch fails", {"switches=fail"}, false, false, {"/v1/remote-config/switches", "HTTP 500"}},
      {"fetch not JSON",
       {"switches=garbage"},
       false,
       false,
       {"/v1/remote-config/switches", "not JSON"}},
      {"fetch oversized",
       {"switches=oversized"},
       false,
       false,
       {"/v1/remote-config/switches", "larger than"}},
      {"fetch values of a wrong type",
       {"switches=wrong-type"},
       false,
       false,
       {"/v1/remote-config/switches", "'values'", "expected an object, got an array"}},
      {"fetch without values",
       {"switches=missing-field"},
       false,
       false,
       {"/v1/remote-config/switches", "'values'", "missing"}},
      {"fetch redirect loop",
       {"switches=redirect-loop"},
       false,
       false,
       {"/v1/remote-config/switches", "redirects"}},
      {"fetch slower than the timeout",
       {"switches=slow:3"},
       false,
       false,
       {"/v1/remote-config/switches", "timed out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    montest::TempFolder dir;
    ReferenceServer server(dir.path, {{"switches", c.switches}}, c.faults);
    ASSERT_TRUE(server.running());
    // The server runs in every case; "offline" and "server down" differ only in the address given
    // to the world, an empty one or a dead one.
    const std::string url = c.offline ? "" : c.down ? svctest::deadUrl() : server.url();
    ServicesWorld w(svctest::online(url, 0.5));
    // Declared after the world, so it is destroyed first and hands logging back to the fixture's
    // capture before the world is torn down.
    montest::LogCapture caseLog;
    RemoteConfigHandler& h = addHolder(w);
    ASSERT_GE(w.runUntil([&] { return svctest::logged(caseLog, "RemoteConfigHandler"); }), 0);
    // The extra frames give a second attempt time to log, so a count of exactly one afterwards
    // shows that the chain was not started again.
    w.frames(30);
    ASSERT_EQ(svctest::countLogged(caseLog, "RemoteConfigHandler"), 1);
    for (const auto& m : c.mentions) EXPECT_TRUE(svctest::logged(caseLog, m)) << m;
    for (size_t i = 0; i < caseLog.lines().size(); ++i) {
      // Lines from other sources may have levels of their own; only the handler's line is held to
      // the expected one.
      if (caseLog.lines()[i].find("RemoteConfigHandler") == std::string::npos) continue;
      EXPECT_EQ(caseLog.levels()[i], c.offline ? spdlog::level::info : spdlog::level::err)
          << caseLog.lines()[i];
    }
    EXPECT_FALSE(h.isInitialized);
    for (Field f : kFields) EXPECT_TRUE(h.*f);
    RemoteConfigHandler::Instance = nullptr;
  }
}

// A server that never answers: the frames go on while the request waits, and the timeout is
// logged once it has passed.
TEST_F(RemoteSwitchesTest, AServerThatNeverAnswersDoesNotHoldUpTheFrames) {
  ReferenceServer server(folder.path, {}, {"switches=hang"});
  ASSERT_TRUE(server.running());
  ServicesWorld w(svctest::online(server.url(), 1.0));
  RemoteConfigHandler& h = addHolder(w);
  const long frames = w.runUntil([&] { return svctest::logged(log, "timed out"); });
  // Rules out both a wait that failed, which is negative, and one that was over before a frame had
  // run.
  ASSERT_GT(frames, 0);
  // A request that blocked the main thread would let the timeout appear after only a few frames,
  // so a high frame count is the evidence that they kept running.
  EXPECT_GT(frames, 30) << "frames were held up while the request waited";
  EXPECT_TRUE(svctest::logged(log, "/v1/remote-config/switches: no answer within"));
  EXPECT_FALSE(h.isInitialized);
  EXPECT_TRUE(h.BannerAd);
}

}  // namespace
