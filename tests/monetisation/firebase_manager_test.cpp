/*
 * Runs the Firebase manager in small worlds and judges it by its log lines, its public fields and
 * the state of the services beside it. The start is tried with unusable services, with none,
 * online against a reference server and offline on the local defaults. Further cases cover the
 * size limit of the on-screen log and fetch answers that must not replace a default. The usual
 * path is to add the manager, run frames until an expected log line appears, then inspect
 * settings, messaging or the analytics queue.
 */
#include "monetisation/firebase_manager.hpp"

#include <gtest/gtest.h>

#include "engine/ui/text.hpp"
#include "tests/platform/services_test_support.hpp"

namespace {

using svctest::ReferenceServer;
using svctest::ServicesWorld;

// Each call makes a new object, so one world can hold several managers with separate logs. The
// reference stays usable only while the world lives.
FirebaseManager& addManager(engine::World& world) {
  return world.createObject("Services").addComponent<FirebaseManager>();
}

TEST(FirebaseManagerLog, TheRollingLogKeepsItsLast16382CharactersByWholeLines) {
  engine::World world;
  FirebaseManager& m = addManager(world);
  auto& label = world.createObject("Label").addComponent<engine::Text>();
  m.displayText = &label;
  montest::LogCapture log;

  // 16382 characters exactly, line feeds included: whole. One more: the oldest line goes.
  const std::string first(99, 'a');
  m.DebugLog(first);
  // Every message gains a line feed: 99 + 1 characters for the first line and 16281 + 1 for this
  // one make 16382, exactly the limit.
  m.DebugLog(std::string(16382 - 100 - 1, 'b'));
  EXPECT_EQ(m.logText, first + "\n" + std::string(16281, 'b') + "\n");
  FirebaseManager& over = addManager(world);
  over.DebugLog(first);
  // One character more than above: 100 + 16283 is 16383. The whole first line is dropped rather
  // than its first character, which leaves 16283.
  over.DebugLog(std::string(16382 - 100, 'b'));
  EXPECT_EQ(over.logText, std::string(16282, 'b') + "\n");

  // A single message longer than the log, without line feeds of its own: nothing stays, the
  // label still shows it.
  const std::string huge(20000, 'x');
  // The manager still holds its two full lines here, so the empty result also shows that older
  // text goes when the new message cannot fit.
  m.DebugLog(huge);
  EXPECT_EQ(m.logText, "");
  EXPECT_EQ(label.text, huge + "\n");
  EXPECT_TRUE(svctest::logged(log, "xxxx"));
}

TEST(FirebaseManagerStart, UnusableServicesEndTheStartWithTheStatusAndInstallNothing) {
  platform::ServicesSettings bad;
  // The scheme makes the settings unusable, which is reported as UnavailableInvalid. The world
  // without services further down reports UnavailableMissing instead.
  bad.url = "ftp://example.org";
  ServicesWorld w(bad);
  montest::LogCapture log;
  FirebaseManager& m = addManager(w.world);
  w.frames(3);
  EXPECT_EQ(m.dependencyStatus, platform::DependencyStatus::UnavailableInvalid);
  EXPECT_TRUE(
      svctest::logged(log, "Could not resolve all Firebase dependencies: UnavailableInvalid"));
  // No keys, no message handlers and no crash collection: the failed check has to come before the
  // defaults are set and before anything subscribes.
  EXPECT_TRUE(w.services->settings().keys().empty());
  EXPECT_EQ(w.services->messaging().handlers(), 0u);
  EXPECT_FALSE(w.services->crashes().collectionEnabled());

  engine::World bare;
  FirebaseManager& lone = addManager(bare);
  bare.frame(1.0f / 60.0f);
  bare.frame(1.0f / 60.0f);
  EXPECT_EQ(lone.dependencyStatus, platform::DependencyStatus::UnavailableMissing);
}

TEST(FirebaseManagerStart, OnlineItFetchesActivatesAndLogsMessagesTwiceAfterFiveSeconds) {
  montest::TempFolder folder;
  // ratingFrequency has a local default that the answer replaces, and extra_key goes beyond the
  // keys the test reads. interstitialsStartsAt is left out, so it must keep its default.
  ReferenceServer server(folder.path, {{"settings", {{"ratingFrequency", 4}, {"extra_key", "on"}}},
                                       {"messages", {{{"from", "studio"}}}}});
  ASSERT_TRUE(server.running());
  ServicesWorld w(svctest::online(server.url()));
  montest::LogCapture log;
  FirebaseManager& m = addManager(w.world);
  // This line is the signal that fetch and activation are both over. Reading the settings earlier
  // could still find the default for ratingFrequency.
  ASSERT_GE(w.runUntil([&] {
    return svctest::logged(log, "Remote data loaded and ready (last fetch time ");
  }),
            0);
  EXPECT_TRUE(m.isFirebaseInitialized);
  EXPECT_TRUE(w.services->crashes().collectionEnabled());
  for (const char* line :
       {"### showInterstitialOnLaunchTrue", "### ratingFrequency2",
        "### interstitial_start_level_success2", "request interstitial from firebase",
        "Fetching data...", "Fetch completed successfully!", "RemoteConfig configured and ready!"})
    EXPECT_TRUE(svctest::logged(log, line)) << line;
  // The server does not send this key, so the logged source is Default although a fetch has
  // succeeded.
  EXPECT_TRUE(svctest::logged(log,
                              "RemoteConfig showInterstitialOnLaunch\nBoolValue: True\n"
                              "StringValue: true\nLongValue: 1\nDoubleValue: 1\nSource: Default"));
  const platform::RemoteValue rating = w.services->settings().getValue("ratingFrequency");
  EXPECT_EQ(rating.longValue(), 4);
  EXPECT_EQ(rating.source, platform::ValueSource::Remote);
  EXPECT_EQ(w.services->settings().getValue("interstitialsStartsAt").source,
            platform::ValueSource::Default);

  ASSERT_GE(w.runUntil([&] { return svctest::logged(log, "Received a new message from: studio"); }),
            0);
  // Once each before the second subscription (twice, should the machine be slow enough for the
  // answers to come after it); never the token itself.
  EXPECT_GE(svctest::countLogged(log, "Received a new registration token"), 1);
  EXPECT_FALSE(svctest::logged(log, w.services->messaging().token()));
  // The second subscription, five seconds of game time later, doubles what comes after it.
  w.frames(5 * 60 + 2);
  EXPECT_EQ(w.services->messaging().handlers(), 4u);

  m.DisplayAllKeys();
  // The heading is part of the searched text, so this also fixes the first key listed. The prefix
  // search below does the same for its own heading.
  EXPECT_NE(m.logText.find("Current Keys:\n    canShowAppOpenOnStart\n"), std::string::npos);
  EXPECT_NE(m.logText.find("GetKeysByPrefix(\"config_test_s\"):\n    config_test_string\n"),
            std::string::npos);
  m.DisplayData();
  EXPECT_NE(m.logText.find("config_test_string: default local string\nconfig_test_int: 1\n"
                           "config_test_float: 1\nconfig_test_bool: False\nads_Enabled: False\n"),
            std::string::npos);
  EXPECT_TRUE(svctest::logged(log, "@@@ data disabled in config"));
}

TEST(FirebaseManagerStart, OfflineTheDefaultsHoldAndTheTokenIsLocal) {
  // An empty address stands for working offline: the services still count as available, and only
  // the fetch fails.
  ServicesWorld w(svctest::online(""));
  montest::LogCapture log;
  FirebaseManager& m = addManager(w.world);
  ASSERT_GE(w.runUntil([&] { return svctest::logged(log, "Received a new registration token"); }),
            0);
  EXPECT_EQ(m.dependencyStatus, platform::DependencyStatus::Available);
  for (const char* line : {"Fetching data...", "Fetch encountered an error.",
                           "Fetch failed for unknown reason", "RemoteConfig configured and ready!"})
    EXPECT_TRUE(svctest::logged(log, line)) << line;
  EXPECT_EQ(w.services->settings().getValue("interstitialFrequency").longValue(), 2);
  // The defaults alone, since nothing was fetched. A default added to or removed from the manager
  // changes this number.
  EXPECT_EQ(w.services->settings().keys().size(), 15u);
  m.LogEvent("menu_opened");
  m.CallLfEvent();
  m.LogSnakeEvent(3);
  EXPECT_TRUE(svctest::logged(log, "LogEvent menu_opened"));
  EXPECT_TRUE(svctest::logged(log, "Sent Snake Event 3"));
  // Asks for more than the four events expected, so that a surplus one would fail the size check.
  const auto events = w.services->analytics().queue().oldest(10);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1]["name"], "lfcalled");
  EXPECT_EQ(events[2]["name"], "level_up");
  EXPECT_EQ(events[2]["params"]["level"], 5);
  // The value passes through a float, and 3.14f widened to double is not equal to 3.14. The
  // expected number has to take the same route.
  EXPECT_DOUBLE_EQ(events[2]["params"]["hit_accuracy"].get<double>(), static_cast<double>(3.14f));
  EXPECT_EQ(events[3]["name"], "snake 3");
}

TEST(FirebaseManagerFetch, BadOrThrottledAnswersActivateNothing) {
  // One bad answer: the settings the server holds, the faults it is told to apply, and the log
  // texts that must then appear. An empty fault list means the settings themselves are what is
  // wrong.
  struct Case {
    const char* what;
    nlohmann::json settings;
    std::vector<std::string> faults;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"throttled",
       {{"ratingFrequency", 4}},
       {"settings=throttle:120"},
       {"Fetch throttled until 20"}},
      {"wrong type for a default",
       {{"ratingFrequency", "four"}},
       {},
       {"'values.ratingFrequency': expected an integer like its default, got a string"}},
      {"values not scalars", {}, {"settings=wrong-type"}, {"'values': expected an object"}},
      {"no values",
       {},
       {"settings=missing-field"},
       {"/v1/remote-settings/fetch", "'values': missing"}},
      {"server error", {}, {"settings=fail:503"}, {"HTTP 503", "Fetch failed for unknown reason"}},
      {"not JSON", {}, {"settings=garbage"}, {"/v1/remote-settings/fetch", "not JSON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    montest::TempFolder folder;
    ReferenceServer server(folder.path, {{"settings", c.settings}}, c.faults);
    ASSERT_TRUE(server.running());
    ServicesWorld w(svctest::online(server.url()));
    montest::LogCapture log;
    FirebaseManager& m = addManager(w.world);
    ASSERT_GE(w.runUntil([&] { return svctest::logged(log, "Fetch encountered an error."); }), 0);
    // A few more frames, so that an activation coming late after the error would still be caught
    // by the checks below.
    w.frames(3);
    for (const auto& text : c.mentions) EXPECT_TRUE(svctest::logged(log, text)) << text;
    EXPECT_EQ(w.services->settings().getValue("ratingFrequency").source,
              platform::ValueSource::Default);
    EXPECT_FALSE(svctest::logged(log, "Remote data loaded"));
    if (c.faults == std::vector<std::string>{"settings=throttle:120"}) {
      // Asked again before the time is up: refused here, the server is not asked.
      m.FetchData();
      // The count includes the line from the first, server-side refusal, so 2 means that the
      // second request was answered too. The server having seen one request shows where it was
      // stopped.
      ASSERT_GE(w.runUntil([&] { return svctest::countLogged(log, "Fetch throttled until") == 2; }),
                0);
      EXPECT_EQ(server.requests("settings").size(), 1u);
    }
  }
}

}  // namespace
