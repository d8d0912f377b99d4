// Sessions, throttling and retries as the game keeps to them across requests and launches.
#include <gtest/gtest.h>

#include "engine/store/preference_store.hpp"
#include "platform/analytics.hpp"
#include "platform/install_id.hpp"
#include "platform/remote_settings.hpp"
#include "platform/remote_switches.hpp"
#include "tests/platform/services_test_support.hpp"

namespace {

using svctest::ReferenceServer;
using svctest::ServicesWorld;

double secondsFromNow(std::chrono::system_clock::time_point t) {
  return std::chrono::duration<double>(t - std::chrono::system_clock::now()).count();
}

// However the server names its wait (the body's seconds, the header as an HTTP date, nothing at
// all, or far too long) the fetch is throttled, never an invalid answer; and the next launch
// keeps to the same end without asking.
TEST(ServicesSessionTest, AThrottleIsReadInEveryFormAndOutlivesTheLaunch) {
  struct Case {
    const char* fault;
    double seconds;
  };
  const Case cases[] = {
      {"settings=throttle:120", 120.0},
      {"settings=throttle-date:300", 300.0},
      {"settings=throttle-bare", 60.0},
      {"settings=throttle:99999999", 7.0 * 86400.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    montest::TempFolder folder;
    ReferenceServer server(folder.path, {}, {c.fault});
    ASSERT_TRUE(server.running());
    montest::TempFolder data;
    for (int launch = 0; launch < 2; ++launch) {
      ServicesWorld w(svctest::online(server.url()), true, data.path);
      bool done = false;
      w.services->settings().fetch([&](const platform::FetchResult& r) {
        EXPECT_TRUE(r.failed);
        done = true;
      });
      ASSERT_GE(w.runUntil([&] { return done; }), 0);
      const platform::FetchInfo& info = w.services->settings().info();
      EXPECT_EQ(info.lastFetchFailureReason, platform::FetchFailureReason::Throttled);
      EXPECT_NEAR(secondsFromNow(info.throttledEndTime), c.seconds, 5.0);
    }
    EXPECT_EQ(server.requests("settings").size(), 1u) << "the second launch asked anyway";
  }
}

// What the store keeps of the services (a throttle's end, a session's expiry) is read within the
// clock's range and never as longer than the services could have asked: an edited store neither
// overflows the clock nor silences the game, and such a session is signed in afresh.
TEST(ServicesSessionTest, KeptEndsBeyondTheirRangeAreHeldOrDropped) {
  struct Case {
    const char* kept;
    bool throttled;
  };
  const Case cases[] = {
      {"9223372036854775807", false},   // beyond the clock: not a time
      {"99999999999999999999", false},  // beyond every 64-bit integer
      {"9214646399999", true},          // the end of 2261: held to a week from now
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    montest::TempFolder data;
    {
      engine::PreferenceStore store(data.path / "prefs.db");
      store.setString(platform::kThrottledUntilKey, c.kept);
      store.setString(platform::kSessionTokenKey, "kept-token");
      store.setString(platform::kSessionUserKey, "user-kept");
      store.setString(platform::kSessionExpiryKey, c.kept);
      // An install id of this build's own, so that only the expiry can drop the session.
      (void)platform::installId(store);
    }
    ServicesWorld w(svctest::online(""), true, data.path);
    const double left = secondsFromNow(w.services->settings().info().throttledEndTime);
    if (c.throttled) {
      EXPECT_NEAR(left, 7.0 * 86400.0, 5.0);
    } else {
      EXPECT_LT(left, 0.0);
    }
    EXPECT_FALSE(w.services->connection().signedIn()) << "a session said to outlast any";
  }
}

// A kept session is used until shortly before it expires, then signed in again; a session the
// services refuse (401) is dropped and the next request signs in again in the same launch.
TEST(ServicesSessionTest, AnExpiredOrRefusedSessionIsSignedInAgainBeforeTheNextRequest) {
  struct Case {
    const char* what;
    // seconds from now the kept session may be used until; 0: none kept
    long long keptFor;
    std::vector<std::string> faults;
    size_t signIns;
  };
  const Case cases[] = {
      {"none kept", 0, {}, 1},
      {"kept", 600, {}, 0},
      {"kept but expired", -1, {}, 1},
      {"refused", 0, {"switches=unauthorized"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    montest::TempFolder folder;
    ReferenceServer server(folder.path, {}, c.faults);
    ASSERT_TRUE(server.running());
    montest::TempFolder data;
    if (c.keptFor != 0) {
      engine::PreferenceStore store(data.path / "prefs.db");
      const auto until = std::chrono::system_clock::now() + std::chrono::seconds(c.keptFor);
      // A store of this build: the install id drawn, the session kept beside it.
      platform::installId(store);
      store.setString(platform::kSessionTokenKey, "kept-token");
      store.setString(platform::kSessionUserKey, "user-kept");
      store.setString(platform::kSessionExpiryKey,
                      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         until.time_since_epoch())
                                         .count()));
    }
    ServicesWorld w(svctest::online(server.url()), true, data.path);
    int answered = 0;
    for (int i = 0; i < 2; ++i) {
      w.services->connection().withSession(
          [&] { w.services->switches().fetch([&](const std::string&) { ++answered; }); },
          [&](const std::string&) { ++answered; });
      ASSERT_GE(w.runUntil([&] { return answered == i + 1; }), 0);
    }
    EXPECT_EQ(server.requests("signin").size(), c.signIns);
    const auto fetches = server.requests("switches");
    ASSERT_EQ(fetches.size(), 2u);
    if (c.keptFor > 0) {
      EXPECT_EQ(fetches[0]["auth"], "Bearer kept-token");
    }
    if (c.keptFor < 0) {
      EXPECT_NE(fetches[0]["auth"], "Bearer kept-token");
    }
    // Every request names the game and its version and takes a compressed answer, and all of
    // them come over one kept connection.
    for (const auto& r : server.requests()) {
      EXPECT_EQ(r["agent"], "nutmeg/" NUTMEG_TEST_VERSION " (linux)") << r.dump();
      EXPECT_NE(r["encoding"].get<std::string>().find("gzip"), std::string::npos) << r.dump();
      if (c.faults.empty()) {
        EXPECT_EQ(r["port"], server.requests()[0]["port"]) << r.dump();
      }
    }
  }
}

// An install id of an earlier build came from the game's seed (so a log gave it away): it is
// replaced once by one drawn from the OS's entropy, the session signed in under it is not used
// again, and the new id stays from then on.
TEST(ServicesSessionTest, ASeededIdOfAnEarlierBuildIsReplacedOnce) {
  montest::TempFolder folder;
  ReferenceServer server(folder.path, {});
  ASSERT_TRUE(server.running());
  montest::TempFolder data;
  const std::string seeded = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";
  {
    engine::PreferenceStore store(data.path / "prefs.db");
    store.setString(platform::kInstallIdKey, seeded);
    store.setString(platform::kSessionTokenKey, "kept-token");
    store.setString(platform::kSessionUserKey, "user-kept");
    store.setString(platform::kSessionExpiryKey, "99999999999999");
  }
  std::string drawn;
  for (int launch = 0; launch < 2; ++launch) {
    ServicesWorld w(svctest::online(server.url()), true, data.path);
    const std::string id = w.services->connection().installId();
    EXPECT_TRUE(platform::isInstallId(id));
    EXPECT_NE(id, seeded);
    if (launch == 0) drawn = id;
    EXPECT_EQ(id, drawn) << "drawn again on a later launch";
    bool done = false;
    w.services->connection().withSession([&] { done = true; }, [&](const std::string&) {});
    ASSERT_GE(w.runUntil([&] { return done; }), 0);
  }
  const auto signIns = server.requests("signin");
  ASSERT_EQ(signIns.size(), 1u) << "the old session was used, or the new one was not kept";
  EXPECT_EQ(signIns[0]["body"]["installId"], drawn);
}

// Failed batches wait longer each time in a row, up to half an hour: clients stopped by one
// outage do not all come back at once and keep coming.
TEST(ServicesSessionTest, RetriesBackOffUpToHalfAnHour) {
  const std::pair<int, double> cases[] = {{1, 30},  {2, 60},   {3, 120},
                                          {6, 960}, {7, 1800}, {40, 1800}};
  for (const auto& [failures, seconds] : cases)
    EXPECT_EQ(platform::backoffSeconds(failures), seconds) << failures;
}

}  // namespace
