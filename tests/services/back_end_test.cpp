// The back end in services/ against real PostgreSQL and ClickHouse, started once for this test
// binary: the game's own client code talks to it, the studio's command line steers it, and a
// headless boot run of the game shows the switches, settings, events and crash reports arrive.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <memory>

#include "engine/store/preference_store.hpp"
#include "platform/analytics.hpp"
#include "platform/messaging.hpp"
#include "platform/remote_settings.hpp"
#include "platform/remote_switches.hpp"
#include "services/event_store.hpp"
#include "tests/app/own_config.hpp"
#include "tests/match/match_run.hpp"
#include "tests/platform/services_test_support.hpp"
#include "tests/services/back_end_support.hpp"

namespace {

using backend_test::BackEnd;

// The two databases, once for the whole binary.
class Databases : public ::testing::Environment {
 public:
  void SetUp() override {
    postgres = std::make_unique<backend_test::Postgres>();
    clickhouse = std::make_unique<backend_test::Clickhouse>();
  }
  void TearDown() override {
    postgres.reset();
    clickhouse.reset();
  }
  static inline std::unique_ptr<backend_test::Postgres> postgres;
  static inline std::unique_ptr<backend_test::Clickhouse> clickhouse;
};

[[maybe_unused]] ::testing::Environment* const kDatabases =
    ::testing::AddGlobalTestEnvironment(new Databases);

#define NEEDS_DATABASES()                                                          \
  do {                                                                             \
    ASSERT_TRUE(Databases::postgres->running()) << Databases::postgres->why();     \
    ASSERT_TRUE(Databases::clickhouse->running()) << Databases::clickhouse->why(); \
  } while (0)

long long eventCount(const std::string& name = "") {
  return services::EventStore(Databases::clickhouse->url()).count(name);
}

// A POST to the back end, as a client that is not the game would send it.
httplib::Result post(const BackEnd& b, const std::string& path, const nlohmann::json& body,
                     const std::string& token = "") {
  httplib::Client c(b.url());
  httplib::Headers h;
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  return c.Post(path.c_str(), h, body.dump(), "application/json");
}

// The game's client against the back end: sign-in, the studio's switches and settings, events
// each kept once (a batch sent twice, a back end killed and started again), messages handled
// once and acknowledged, crash reports stored once and without the machine's paths.
TEST(BackEnd, TheGameClientGetsWhatTheStudioSetAndLosesNothing) {
  NEEDS_DATABASES();
  test_support::TempFolder folder("nutmeg-backend");
  BackEnd backEnd(Databases::postgres->conninfo(), Databases::clickhouse->url(), folder.path);
  ASSERT_TRUE(backEnd.running()) << backend_test::readText(backEnd.log());
  ASSERT_EQ(backEnd.studio({"switch", "BannerAd", "false"}), 0);
  ASSERT_EQ(backEnd.studio({"setting", "ratingFrequency", "4"}), 0);
  std::string out;
  ASSERT_NE(backEnd.studio({"setting", "ratingFrequency", "{"}, &out), 0);
  EXPECT_NE(out.find("is not a JSON boolean, number or string"), std::string::npos) << out;
  const long long before = eventCount();

  test_support::TempFolder data("nutmeg-backend-data");
  {
    svctest::ServicesWorld w(svctest::online(backEnd.url()), true, data.path);
    bool fetched = false;
    w.services->connection().signInAnonymously([&](const std::string& e) {
      ASSERT_EQ(e, "");
      w.services->switches().fetch([&](const std::string& e2) {
        EXPECT_EQ(e2, "");
        fetched = true;
      });
    });
    ASSERT_GE(w.runUntil([&] { return fetched; }), 0);
    EXPECT_FALSE(w.services->switches().getBool("BannerAd", true));
    bool settled = false;
    w.services->settings().fetch([&](const platform::FetchResult& r) {
      EXPECT_FALSE(r.failed);
      settled = true;
    });
    ASSERT_GE(w.runUntil([&] { return settled; }), 0);
    w.services->settings().activate([](bool) {});
    w.frames(2);
    EXPECT_EQ(w.services->settings().getValue("ratingFrequency").longValue(), 4);

    for (int i = 0; i < 250; ++i) w.services->analytics().logEvent("match_start", {{"n", i}});
    ASSERT_GE(w.runUntil([&] { return w.services->analytics().queue().size() == 0; }), 0);
  }
  EXPECT_EQ(eventCount() - before, 250);

  // The back end goes away with events queued; the next launch sends them to the one that
  // came back, which has no state of its own to have lost.
  backEnd.kill();
  {
    svctest::ServicesWorld w(svctest::online(backEnd.url(), 0.5), true, data.path);
    for (int i = 0; i < 30; ++i) w.services->analytics().logEvent("match_end", {{"n", i}});
    ASSERT_GE(w.runUntil([&] { return w.services->analytics().failuresInARow() > 0; }), 0);
    EXPECT_EQ(w.services->analytics().queue().size(), 30u);
  }
  ASSERT_TRUE(backEnd.start()) << backend_test::readText(backEnd.log());
  {
    svctest::ServicesWorld w(svctest::online(backEnd.url()), true, data.path);
    ASSERT_GE(w.runUntil([&] { return w.services->analytics().queue().size() == 0; }), 0);
  }
  EXPECT_EQ(eventCount("match_end"), 30);

  // A batch sent twice (its confirmation lost) is held once; a session speaks for its install
  // only, and a token the back end never gave answers 401.
  const std::string install = ::protocol::newUuid();
  auto signIn = post(backEnd, "/v1/auth/anonymous", {{"installId", install}});
  ASSERT_TRUE(signIn);
  ASSERT_EQ(signIn->status, 200) << signIn->body;
  const nlohmann::json session = nlohmann::json::parse(signIn->body);
  EXPECT_GE(session["expiresIn"].get<long long>(), 60);
  nlohmann::json batch = {{"installId", install}, {"events", nlohmann::json::array()}};
  for (int i = 0; i < 5; ++i)
    batch["events"].push_back({{"id", ::protocol::newUuid()},
                               {"name", "twice"},
                               {"params", nlohmann::json::object()},
                               {"time", 1}});
  for (int round = 0; round < 2; ++round) {
    auto r = post(backEnd, "/v1/analytics/events", batch, session["token"]);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
  }
  EXPECT_EQ(eventCount("twice"), 5);
  batch["installId"] = ::protocol::newUuid();
  auto other = post(backEnd, "/v1/analytics/events", batch, session["token"]);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 400) << other->body;
  // A body nested a million levels deep (2 MB) is refused whole, and the back end serves on.
  {
    httplib::Client c(backEnd.url());
    const httplib::Headers h{{"Authorization", "Bearer " + session["token"].get<std::string>()}};
    const std::string params = std::string(1000000, '[') + std::string(1000000, ']');
    auto deep =
        c.Post("/v1/analytics/events", h,
               R"({"installId": ")" + install + R"(", "events": [{"id": ")" +
                   ::protocol::newUuid() + R"(", "name": "deep", "params": )" + params + "}]}",
               "application/json");
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->status, 400) << deep->body.substr(0, 200);
    EXPECT_NE(deep->body.find("nest deeper than 256 levels"), std::string::npos) << deep->body;
  }
  auto stranger = post(backEnd, "/v1/remote-config/switches", {{"user", {}}, {"app", {}}},
                       "not-a-token-it-gave");
  ASSERT_TRUE(stranger);
  EXPECT_EQ(stranger->status, 401);

  // Crash reports: one with the machine's paths is refused whole; the game's client cleans an
  // older report's paths before it goes, and a report sent again is stored once.
  auto withPath = post(backEnd, "/v1/crash-reports",
                       {{"installId", install},
                        {"reportId", ::protocol::newUuid()},
                        {"buildId", "0.1.0 abc"},
                        {"report", "stack:\n/home/ana/nutmeg/build/nutmeg(+0x1f) [0x55]\n"}},
                       session["token"]);
  ASSERT_TRUE(withPath);
  EXPECT_EQ(withPath->status, 400) << withPath->body;
  const std::string kept =
      "signal 11 SIGSEGV\nbuild 0.0.9 deadbeef\nstack:\n/home/ana/nutmeg/build/nutmeg(+0x1f) "
      "[0x55d0]\n/lib/x86_64-linux-gnu/libc.so.6(+0x3d1f2) [0x7f00]\n";
  for (int launch = 0; launch < 2; ++launch) {
    std::filesystem::create_directories(data.path / "crashes");
    const auto report = data.path / "crashes" / "crash-1-2.txt";
    std::ofstream(report) << kept;
    svctest::ServicesWorld w(svctest::online(backEnd.url()), true, data.path);
    ASSERT_GE(w.runUntil([&] { return !std::filesystem::exists(report); }), 0);
  }
  ASSERT_EQ(backEnd.studio({"crashes", "--full"}, &out), 0);
  // One report of this install, however many the other tests stored.
  const std::string mine = engine::PreferenceStore(data.path / "prefs.db").getString("InstallId");
  size_t reports = 0;
  for (size_t at = out.find("  " + mine); at != std::string::npos;
       at = out.find("  " + mine, at + 1))
    ++reports;
  EXPECT_EQ(reports, 1u) << out;
  EXPECT_NE(out.find("0.0.9 deadbeef"), std::string::npos) << out;
  EXPECT_NE(out.find("\nnutmeg(+0x1f) [0x55d0]\nlibc.so.6(+0x3d1f2)"), std::string::npos) << out;
  EXPECT_EQ(out.find("/home"), std::string::npos) << out;

  // Messages: heard once, acknowledged, and not again by the next launch.
  ASSERT_EQ(backEnd.studio({"message", "--from", "studio", "--data", R"({"kind": "news"})"}), 0);
  int heard = 0;
  for (int launch = 0; launch < 2; ++launch) {
    svctest::ServicesWorld w(svctest::online(backEnd.url()), true, data.path);
    bool fetched = false;
    w.services->messaging().subscribeMessage([&](const platform::protocol::Message& m) {
      EXPECT_EQ(m.from, "studio");
      EXPECT_EQ(m.data, (nlohmann::json{{"kind", "news"}}));
      ++heard;
    });
    montest::LogCapture log;
    w.services->messaging().setTokenRegistrationOnInitEnabled(true);
    ASSERT_GE(w.runUntil([&] { return !w.services->messaging().token().empty(); }), 0);
    // The acknowledgement is the last request of the exchange.
    ASSERT_GE(w.runUntil([&] { return w.services->connection().http().idle(); }), 0);
    w.frames(3);
    fetched = !svctest::logged(log, "messages not");
    EXPECT_TRUE(fetched);
  }
  EXPECT_EQ(heard, 1);
}

// The game itself against the back end: a run that crashed leaves a report; the next launch, a
// whole headless match from the boot scene, gets the studio's switch (the top banners go) and
// settings, sends the report without the machine's paths, and every event it recorded is held
// once in ClickHouse.
TEST(BackEnd, AHeadlessBootRunGetsTheStudiosSwitchesAndItsEventsAreCountedOnce) {
  NEEDS_DATABASES();
  match_test::ScratchDir dir("back_end_boot");
  BackEnd backEnd(Databases::postgres->conninfo(), Databases::clickhouse->url(), dir.path);
  ASSERT_TRUE(backEnd.running()) << backend_test::readText(backEnd.log());
  ASSERT_EQ(backEnd.studio({"switch", "BannerAd", "false"}), 0);
  ASSERT_EQ(backEnd.studio({"setting", "ratingFrequency", "4"}), 0);
  const std::string prefs = (dir.path / "data" / "prefs.db").string();
  {
    apptest::OwnConfig offline(dir.path / "offline-config");
    const match_test::BinaryRun crashed = match_test::runBinary(
        {"--headless", "--autoplay", "--prefs", prefs, "--frames", "600", "--crash-for-test"},
        dir.path, "crash", false);
    ASSERT_NE(crashed.exitCode, 0) << crashed.err;
  }
  apptest::OwnConfig config(dir.path / "config");
  std::filesystem::create_directories(dir.path / "config" / "nutmeg");
  std::ofstream(dir.path / "config" / "nutmeg" / "settings.json")
      << nlohmann::json{{"services", {{"url", backEnd.url()}, {"timeoutSeconds", 5.0}}}}.dump();
  const match_test::BinaryRun run = match_test::runBinary(
      {"--headless", "--autoplay", "--seed", "5", "--transform-time", "400", "--prefs", prefs},
      dir.path, "boot");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("FT ", 0), 0u) << run.out;
  EXPECT_NE(run.err.find("Remote data loaded and ready"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("[error] RemoteConfigHandler"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("crash report"), std::string::npos) << run.err;
  for (const auto& e : run.events) {
    const bool topBanner = e.value("ev", "") == "ad" && e.value("event", "") == "load" &&
                           e.value("position", "").starts_with("top_");
    EXPECT_FALSE(topBanner) << "BannerAd is off, yet: " << e.dump();
  }
  // A short launch after sends what the match's last frames queued.
  const match_test::BinaryRun after = match_test::runBinary(
      {"--headless", "--frames", "120", "--prefs", prefs}, dir.path, "after", false);
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(std::filesystem::file_size(dir.path / "data" / "analytics-events.jsonl"), 0u)
      << backend_test::readText(dir.path / "data" / "analytics-events.jsonl");

  const std::string install = engine::PreferenceStore(prefs).getString("InstallId");
  ASSERT_TRUE(::protocol::isUuid(install)) << install;
  services::EventStore events(Databases::clickhouse->url());
  const std::string of = " WHERE install_id = " + services::clickhouseString(install);
  const std::string held = events.query("SELECT count() FROM events FINAL" + of);
  EXPECT_EQ(events.query("SELECT count() FROM events" + of), held) << "an event stored twice";
  EXPECT_GE(std::stoll(held), 4);
  EXPECT_EQ(events.query("SELECT count() FROM events FINAL" + of + " AND name = 'match_start'"),
            "1\n");
  EXPECT_EQ(events.query("SELECT count() FROM events FINAL" + of + " AND name = 'match_end'"),
            "1\n");

  std::string out;
  ASSERT_EQ(backEnd.studio({"crashes", "--full"}, &out), 0);
  EXPECT_NE(out.find(install), std::string::npos) << out;
  EXPECT_NE(out.find("signal 6 SIGABRT"), std::string::npos) << out;
  EXPECT_NE(out.find("\nnutmeg +0x"), std::string::npos) << out;
  EXPECT_EQ(out.find('/'), std::string::npos) << "a path in a stored report:\n" << out;
}

}  // namespace
