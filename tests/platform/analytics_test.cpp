/*
 * Checks that queued analytics events and kept crash reports survive on disk until the server has
 * taken them. A queue or report is prepared in a data folder, a services world is started over
 * that folder, and frames are run until the queue is empty or the report file is gone. What the
 * reference server recorded is then compared with what was stored. Consent, a missing connection
 * and a bad receipt are each expected to leave the events in the queue.
 */
#include "platform/analytics.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/platform/services_test_support.hpp"

namespace {

using svctest::ReferenceServer;
using svctest::ServicesWorld;

// The sequence numbers the server received, over every batch, in the order they came.
std::vector<long long> sentSeqs(const ReferenceServer& server) {
  std::vector<long long> out;
  for (const auto& r : server.requests("events"))
    for (const auto& e : r["body"]["events"]) out.push_back(e["seq"].get<long long>());
  return out;
}

// 1,000 events are queued by a process that is then killed; the next run, with the server up,
// sends each of them once, in order.
TEST(AnalyticsQueueTest, EventsQueuedBeforeAKillAreSentOnceInOrderByTheNextRun) {
  montest::TempFolder data;
  // The pipe tells the parent when the child has queued its events, so the kill cannot come too
  // early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must never leave this block, or it would go on running the test as a second process.
  if (child == 0) {
    platform::AnalyticsQueue queue(data.path);
    for (int i = 1; i <= 1000; ++i)
      queue.append({{"name", "match_start"}, {"params", {{"n", i}}}, {"installId", "i"}});
    const char done = 1;
    (void)!::write(ready[1], &done, 1);
    // Waits for the kill inside the queue's scope, so the queue's destructor never runs and the
    // events have to be on disk already.
    for (;;) ::pause();
  }
  char got = 0;
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Confirms that the child died from the signal and did not end by itself.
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
  EXPECT_EQ(sentSeqs(server), expected);
  // 1000 events in 10 requests means batches of 100.
  EXPECT_EQ(server.requests("events").size(), 10u);

  // Nothing is sent again by the run after.
  ServicesWorld again(svctest::online(server.url()), true, data.path);
  EXPECT_EQ(again.services->analytics().queue().size(), 0u);
  again.services->analytics().logEvent("match_end", {{"result", "win"}});
  ASSERT_GE(again.runUntil([&] { return again.services->analytics().queue().size() == 0; }), 0);
  const auto seqs = sentSeqs(server);
  ASSERT_EQ(seqs.size(), 1001u);
  // Numbering goes on from 1000 although the queue was empty at the start, so the last number is
  // kept apart from the queued events.
  EXPECT_EQ(seqs.back(), 1001);
}

// Offline, or without the player's consent, nothing leaves the machine and the queue keeps it.
TEST(AnalyticsQueueTest, WithoutConsentOrOfflineEventsStayQueued) {
  montest::TempFolder folder;
  ReferenceServer server(folder.path, {});
  ASSERT_TRUE(server.running());
  for (const bool consent : {false, true}) {
    SCOPED_TRACE(consent ? "offline" : "no consent");
    // The first round has a server but no consent, the second has consent but no address, so each
    // round tests one reason for holding events back.
    ServicesWorld w(svctest::online(consent ? "" : server.url()), consent);
    platform::logAdImpression(w.world, "interstitial");
    platform::logAdReward(w.world, "rewarded_interstitial", 1);
    // Another request to the same server as a marker that requests had their chance to go.
    bool signedIn = false;
    // The callback ignores its argument, so the marker is set whether the sign-in succeeds or
    // fails, as it must in the offline round.
    w.services->connection().signInAnonymously([&](const std::string&) { signedIn = true; });
    ASSERT_GE(w.runUntil([&] { return signedIn; }), 0);
    w.frames(30);
    EXPECT_EQ(w.services->analytics().queue().size(), 2u);
  }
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
  // The server did receive the batch, but without a valid receipt the event counts as unsent and
  // stays queued.
  EXPECT_EQ(w.services->analytics().queue().size(), 1u);
  const auto sent = server.requests("events");
  ASSERT_EQ(sent.size(), 1u);
  const auto& e = sent[0]["body"]["events"][0];
  EXPECT_EQ(e["name"], "match_start");
  EXPECT_EQ(e["installId"], w.services->connection().installId());
  EXPECT_EQ(e["params"], (nlohmann::json{{"home", "uniform_chile"}}));
}

TEST(CrashReportsTest, AKeptReportIsLoggedAtStartAndSentThenRemoved) {
  montest::TempFolder folder;
  ReferenceServer server(folder.path, {});
  ASSERT_TRUE(server.running());
  montest::TempFolder data;
  std::filesystem::create_directories(data.path / "crashes");
  const auto report = data.path / "crashes" / "crash-1-2.txt";
  // The second line supplies the build id: "build test 1" is sent as "test 1".
  std::ofstream(report) << "signal 11 SIGSEGV\nbuild test 1\nstack:\n./nutmeg(+0x1234)\n";
  // An unfinished report must be passed over, which is why one log line and one request are
  // expected below.
  std::ofstream(data.path / "crashes" / "crash-1-3.txt.partial") << "signal 11";
  montest::LogCapture log;
  ServicesWorld w(svctest::online(server.url()), true, data.path);
  // Checked before any frame has run, so the line has to come from the start of the services.
  EXPECT_EQ(svctest::countLogged(log, "a crash report from an earlier run was kept"), 1);
  // The file's removal is the signal to wait for; by then the server must have recorded the
  // report.
  ASSERT_GE(w.runUntil([&] { return !std::filesystem::exists(report); }), 0);
  const auto sent = server.requests("crash");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["body"]["buildId"], "test 1");
  EXPECT_NE(sent[0]["body"]["report"].get<std::string>().find("SIGSEGV"), std::string::npos);
}

}  // namespace
