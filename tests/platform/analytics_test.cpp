#include "platform/analytics.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <set>

#include "platform/install_id.hpp"
#include "protocol/wire.hpp"
#include "tests/platform/services_test_support.hpp"

namespace {

using svctest::ReferenceServer;
using svctest::ServicesWorld;

// The events the server received, over every batch, in the order they came: "n" of each.
std::vector<long long> sentNumbers(const ReferenceServer& server) {
  std::vector<long long> out;
  for (const auto& r : server.requests("events"))
    for (const auto& e : r["body"]["events"]) out.push_back(e["params"].value("n", 0LL));
  return out;
}

std::set<std::string> sentIds(const ReferenceServer& server) {
  std::set<std::string> out;
  for (const auto& r : server.requests("events"))
    for (const auto& e : r["body"]["events"]) out.insert(e["id"].get<std::string>());
  return out;
}

// 1,000 events are queued by a process that is then killed; the next run, with the server up,
// sends each of them once, in order, each under an id of its own.
TEST(AnalyticsQueueTest, EventsQueuedBeforeAKillAreSentOnceInOrderByTheNextRun) {
  montest::TempFolder data;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::AnalyticsQueue queue(data.path);
    for (int i = 1; i <= 1000; ++i)
      queue.append({{"name", "match_start"}, {"params", {{"n", i}}}, {"installId", "i"}});
    const char done = 1;
    (void)!::write(ready[1], &done, 1);
    for (;;) ::pause();
  }
  char got = 0;
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ::close(ready[0]);
  ::close(ready[1]);

  montest::TempFolder folder;
  ReferenceServer server(folder.path, {});
  ASSERT_TRUE(server.running());
  {
    ServicesWorld w(svctest::online(server.url()), true, data.path);
    ASSERT_EQ(w.services->analytics().queue().size(), 1000u);
    ASSERT_GE(w.runUntil([&] { return w.services->analytics().queue().size() == 0; }), 0);
  }
  std::vector<long long> expected(1000);
  for (int i = 0; i < 1000; ++i) expected[i] = i + 1;
  EXPECT_EQ(sentNumbers(server), expected);
  EXPECT_EQ(sentIds(server).size(), 1000u);
  EXPECT_EQ(server.requests("events").size(), 10u);

  // Nothing is sent again by the run after.
  ServicesWorld again(svctest::online(server.url()), true, data.path);
  EXPECT_EQ(again.services->analytics().queue().size(), 0u);
  again.services->analytics().logEvent("match_end", {{"n", 1001}});
  ASSERT_GE(again.runUntil([&] { return again.services->analytics().queue().size() == 0; }), 0);
  const auto numbers = sentNumbers(server);
  ASSERT_EQ(numbers.size(), 1001u);
  EXPECT_EQ(numbers.back(), 1001);
  EXPECT_EQ(sentIds(server).size(), 1001u);
}

// Nothing queued is ever stuck: not after the server forgot everything (a restart of the
// reference server does), not after a damaged store was recovered (a new install id, the old
// build's "analytics-sent" of 3 kept), and two game instances on one store give every event an
// id of its own.
TEST(AnalyticsQueueTest, NothingIsStuckAfterTheServerForgetsOrTheStoreIsRecovered) {
  montest::TempFolder data;
  // An older build's files: five events under sequence numbers, the first three confirmed.
  {
    std::ofstream journal(data.path / "analytics-events.jsonl");
    for (int seq = 1; seq <= 5; ++seq)
      journal << nlohmann::json{{"seq", seq},
                                {"name", "match_start"},
                                {"params", {{"n", seq}}},
                                {"time", 1000 + seq},
                                {"installId", "old"}}
                     .dump()
              << "\n";
    std::ofstream(data.path / "analytics-sent") << "3\n";
  }
  {
    // Two instances on the one store.
    platform::AnalyticsQueue a(data.path), b(data.path);
    for (int i = 0; i < 5; ++i) {
      a.append({{"name", "ad_impression"}, {"params", {{"n", 10 + i}}}});
      b.append({{"name", "ad_impression"}, {"params", {{"n", 20 + i}}}});
    }
  }
  for (int restart = 0; restart < 2; ++restart) {
    SCOPED_TRACE(restart == 0 ? "first server" : "a server that knows nothing of the first");
    montest::TempFolder folder;
    ReferenceServer server(folder.path, {});
    ASSERT_TRUE(server.running());
    ServicesWorld w(svctest::online(server.url()), true, data.path);
    if (restart == 0) {
      ASSERT_EQ(w.services->analytics().queue().size(), 12u);
    } else {
      for (int i = 0; i < 3; ++i) w.services->analytics().logEvent("match_end", {{"n", 30 + i}});
    }
    ASSERT_GE(w.runUntil([&] { return w.services->analytics().queue().size() == 0; }), 0);
    const std::vector<long long> numbers = sentNumbers(server);
    if (restart == 0) {
      EXPECT_EQ(numbers, (std::vector<long long>{4, 5, 10, 20, 11, 21, 12, 22, 13, 23, 14, 24}));
      EXPECT_EQ(sentIds(server).size(), 12u) << "two events under one id";
    } else {
      EXPECT_EQ(numbers, (std::vector<long long>{30, 31, 32}));
    }
  }
}

// Events are recorded only while the player allows analytics: before an answer nothing is kept
// (not even an empty file); offline they stay queued; a refusal deletes what was queued.
TEST(AnalyticsQueueTest, EventsAreRecordedOnlyWithConsentAndARefusalDeletesThem) {
  montest::TempFolder folder;
  ReferenceServer server(folder.path, {});
  ASSERT_TRUE(server.running());
  {
    montest::TempFolder data;
    ServicesWorld w(svctest::online(server.url()), false, data.path);
    platform::logAdImpression(w.world, "interstitial");
    // Another request to the same server as a marker that requests had their chance to go.
    bool signedIn = false;
    w.services->connection().signInAnonymously([&](const std::string&) { signedIn = true; });
    ASSERT_GE(w.runUntil([&] { return signedIn; }), 0);
    w.frames(30);
    EXPECT_EQ(w.services->analytics().queue().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(data.path / "analytics-events.jsonl"));
  }
  montest::TempFolder data;
  ServicesWorld w(svctest::online(""), true, data.path);
  platform::logAdImpression(w.world, "interstitial");
  platform::logAdReward(w.world, "rewarded_interstitial", 1);
  w.frames(30);
  EXPECT_EQ(w.services->analytics().queue().size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(data.path / "analytics-events.jsonl"));
  montest::LogCapture log;
  w.store().setInt(platform::kConsentAnalyticsKey, 0);
  w.frames(1);
  EXPECT_EQ(w.services->analytics().queue().size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(data.path / "analytics-events.jsonl"));
  EXPECT_TRUE(svctest::logged(log, "consent refused; 2 queued events deleted"));
  platform::logAdImpression(w.world, "banner");
  EXPECT_EQ(w.services->analytics().queue().size(), 0u);
  EXPECT_TRUE(server.requests("events").empty());
}

TEST(AnalyticsQueueTest, ABadReceiptKeepsTheBatchAndSaysWhy) {
  montest::TempFolder folder;
  ReferenceServer server(folder.path, {}, {"events=wrong-type"});
  ASSERT_TRUE(server.running());
  ServicesWorld w(svctest::online(server.url()));
  montest::LogCapture log;
  w.services->analytics().logEvent("match_start", {{"home", "uniform_chile"}});
  ASSERT_GE(w.runUntil([&] { return svctest::logged(log, "analytics:"); }), 0);
  EXPECT_TRUE(
      svctest::logged(log, "/v1/analytics/events: answer field 'received': expected an integer"));
  EXPECT_EQ(w.services->analytics().queue().size(), 1u);
  const auto sent = server.requests("events");
  ASSERT_EQ(sent.size(), 1u);
  const auto& e = sent[0]["body"]["events"][0];
  EXPECT_EQ(e["name"], "match_start");
  EXPECT_EQ(sent[0]["body"]["installId"], w.services->connection().installId());
  EXPECT_TRUE(platform::isInstallId(e["id"].get<std::string>()));
  EXPECT_EQ(e["params"], (nlohmann::json{{"home", "uniform_chile"}}));
}

TEST(CrashReportsTest, AKeptReportIsLoggedAtStartAndSentThenRemoved) {
  montest::TempFolder folder;
  ReferenceServer server(folder.path, {});
  ASSERT_TRUE(server.running());
  montest::TempFolder data;
  std::filesystem::create_directories(data.path / "crashes");
  const auto report = data.path / "crashes" / "crash-1-2.txt";
  std::ofstream(report)
      << "signal 11 SIGSEGV\nbuild 0.0.9 old\nstack:\n/home/ana/nutmeg(+0x1234)\n";
  std::ofstream(data.path / "crashes" / "crash-1-3.txt.partial") << "signal 11";
  montest::LogCapture log;
  ServicesWorld w(svctest::online(server.url()), true, data.path);
  EXPECT_EQ(svctest::countLogged(log, "a crash report from an earlier run was kept"), 1);
  ASSERT_GE(w.runUntil([&] { return !std::filesystem::exists(report); }), 0);
  const auto sent = server.requests("crash");
  ASSERT_EQ(sent.size(), 1u);
  // The build that crashed, not the one that sends; the paths' folders stay on the machine.
  EXPECT_EQ(sent[0]["body"]["buildId"], "0.0.9 old");
  const std::string text = sent[0]["body"]["report"];
  EXPECT_NE(text.find("SIGSEGV"), std::string::npos);
  EXPECT_NE(text.find("\nnutmeg(+0x1234)"), std::string::npos) << text;
  EXPECT_EQ(text.find("/home"), std::string::npos) << text;
  EXPECT_TRUE(::protocol::isUuid(sent[0]["body"]["reportId"].get<std::string>()));
}

// A report sent again (the answer was lost) goes under the same id; a refusal of consent stops
// collection and deletes every kept report.
TEST(CrashReportsTest, AReportKeepsItsIdAndARefusalDeletesKeptReports) {
  montest::TempFolder folder;
  ReferenceServer server(folder.path, {}, {"crash=drop-answer"});
  ASSERT_TRUE(server.running());
  montest::TempFolder data;
  std::filesystem::create_directories(data.path / "crashes");
  const auto report = data.path / "crashes" / "crash-1-2.txt";
  std::ofstream(report) << "report 5b0c3f1e-0c7a-4b7e-9d3c-1f0e2a4b6c8d\nsignal 6 SIGABRT\n"
                           "build 0.1.0 abc\nstack:\nnutmeg +0x10\n";
  for (int launch = 0; launch < 2; ++launch) {
    montest::LogCapture log;
    ServicesWorld w(svctest::online(server.url(), 0.5), true, data.path);
    ASSERT_GE(w.runUntil([&] { return svctest::logged(log, "kept for the next launch"); }), 0);
  }
  // At least once a launch (libcurl may send once more on a kept connection that closed).
  const auto sent = server.requests("crash");
  ASSERT_GE(sent.size(), 2u);
  for (const auto& r : sent)
    EXPECT_EQ(r["body"]["reportId"], "5b0c3f1e-0c7a-4b7e-9d3c-1f0e2a4b6c8d");
  ServicesWorld w(svctest::online(""), true, data.path);
  w.services->enableCrashCollection();
  EXPECT_TRUE(w.services->crashes().collectionEnabled());
  w.store().setInt(platform::kConsentAnalyticsKey, 0);
  w.frames(1);
  EXPECT_FALSE(w.services->crashes().collectionEnabled());
  EXPECT_FALSE(std::filesystem::exists(report));
}

}  // namespace
