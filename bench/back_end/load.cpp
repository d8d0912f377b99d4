// How many analytics events one back-end process ingests, and how long a batch waits, under a
// bounded load of our own on 127.0.0.1: simulated installs sign in, then send their events in
// batches of 100 from a fixed number of client connections (keep-alive), each batch retried
// with the same ids until it is confirmed. With --kill the back end, PostgreSQL and ClickHouse
// are each killed once mid-load and started again; at the end ClickHouse must hold every event
// exactly once.
//
//   build/bench/back_end/nutmeg_back_end_load --installs 10000 --batches 2 --clients 16 --kill
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "protocol/wire.hpp"
#include "services/event_store.hpp"
#include "tests/services/back_end_support.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// One simulated installation. The id is drawn before the load starts; the token stays empty until
// the sign-in pass fills it, and the event pass sends it with every batch.
struct Install {
  std::string id;
  std::string token;
};

// POSTs until an answer of 200 comes (a back end or database away answers nothing or 503).
// Returns the attempts it took.
int postUntilStored(httplib::Client& c, const std::string& path, const std::string& body,
                    const std::string& token, std::string* answer = nullptr) {
  httplib::Headers h;
  // Sign-in passes an empty token, so its request goes out without the header.
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  // There is no limit on attempts: the loop ends only with a 200 or with the exit below.
  for (int attempt = 1;; ++attempt) {
    auto r = c.Post(path.c_str(), h, body, "application/json");
    if (r && r->status == 200) {
      if (answer != nullptr) *answer = r->body;
      return attempt;
    }
    // An empty result (no answer at all), a 503 and a 500 count as passing trouble and are tried
    // again. Any other status, a 401 for instance, ends the whole run with exit code 1.
    if (r && r->status != 503 && r->status != 500) {
      std::fprintf(stderr, "load: %s answered %d: %s\n", path.c_str(), r->status, r->body.c_str());
      std::exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Sorts the caller's vector in place, then takes the value at index p * size, rounded down. With
// 10 values, p = 0.5 gives index 5 and p = 0.99 gives index 9; the min keeps p = 1 inside the
// vector. An empty vector gives 0.
double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Events per second one back-end process ingests from a bounded loopback load"};
  int installs = 10000, batches = 1, batchSize = 100, clients = 16, threads = 16;
  bool kill = false;
  // The lower bounds of 1 matter further down: they keep the event total above zero and give the
  // pool at least one thread.
  app.add_option("--installs", installs)->check(CLI::Range(1, 1000000));
  app.add_option("--batches", batches, "batches per install")->check(CLI::Range(1, 1000));
  app.add_option("--batch", batchSize, "events per batch")->check(CLI::Range(1, 1000));
  app.add_option("--clients", clients, "client connections")->check(CLI::Range(1, 256));
  app.add_option("--threads", threads, "the back end's worker threads")->check(CLI::Range(1, 256));
  app.add_flag("--kill", kill, "kill the back end, PostgreSQL and ClickHouse once each mid-load");
  CLI11_PARSE(app, argc, argv);

  backend_test::Postgres postgres;
  backend_test::Clickhouse clickhouse;
  if (!postgres.running() || !clickhouse.running()) {
    std::fprintf(stderr, "load: %s%s\n", postgres.why().c_str(), clickhouse.why().c_str());
    return 1;
  }
  test_support::TempFolder folder("nutmeg-load");
  // Declared after the databases and the folder it is given, so it is destroyed before them.
  backend_test::BackEnd backEnd(postgres.conninfo(), clickhouse.url(), folder.path, threads);
  if (!backEnd.running()) {
    std::fprintf(stderr, "load: the back end did not start: %s\n",
                 backend_test::readText(backEnd.log()).c_str());
    return 1;
  }
  // Read once, before any fault: every client keeps using this address, so a restarted back end
  // has to answer at the same one.
  const std::string url = backEnd.url();

  std::vector<Install> all(static_cast<size_t>(installs));
  for (auto& i : all) i.id = ::protocol::newUuid();
  // Runs work once for each install, spread over one thread and one connection per client. Threads
  // claim indices from a shared counter, so an install belongs to a single thread during a pass
  // and its batches go out in order. The call returns only after every thread has joined.
  auto inParallel = [&](const std::function<void(httplib::Client&, size_t)>& work) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < clients; ++t)
      pool.emplace_back([&] {
        httplib::Client c(url);
        c.set_keep_alive(true);
        c.set_tcp_nodelay(true);
        // An attempt left unanswered for 30 seconds comes back empty, and postUntilStored sends it
        // again.
        c.set_read_timeout(30, 0);
        for (size_t i = next++; i < all.size(); i = next++) work(c, i);
      });
    for (auto& t : pool) t.join();
  };

  const auto signInStart = Clock::now();
  inParallel([&](httplib::Client& c, size_t i) {
    std::string answer;
    postUntilStored(c, std::string(::protocol::kSignIn),
                    nlohmann::json{{"installId", all[i].id}}.dump(), "", &answer);
    // Needs no lock: only this thread touches element i, and the joins at the end of the pass make
    // the token visible to the threads of the next one.
    all[i].token = nlohmann::json::parse(answer)["token"];
  });
  const double signInSeconds = std::chrono::duration<double>(Clock::now() - signInStart).count();

  // The faults, from a thread of their own, at a quarter, a half and three quarters of the load.
  const long long total = static_cast<long long>(installs) * batches * batchSize;
  std::atomic<long long> sent{0};
  std::atomic<int> retried{0};
  std::atomic<bool> done{false};
  std::thread faults([&] {
    if (!kill) return;
    // Waits until the given share of the events is confirmed. With the defaults the total is 10000
    // * 1 * 100 = 1,000,000, so 0.25 waits for 250,000. Returns false once the load is over, which
    // skips the fault.
    const auto at = [&](double share) {
      while (!done && sent < static_cast<long long>(share * static_cast<double>(total)))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return !done;
    };
    if (at(0.25)) {
      backEnd.kill();
      backEnd.start();
      std::fprintf(stderr, "load: the back end was killed and started again\n");
    }
    if (at(0.5)) {
      postgres.stop(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      postgres.start();
      std::fprintf(stderr, "load: PostgreSQL was killed and started again\n");
    }
    if (at(0.75)) {
      clickhouse.kill();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      clickhouse.start();
      std::fprintf(stderr, "load: ClickHouse was killed and started again\n");
    }
  });

  std::mutex latencyMutex;
  std::vector<double> latencies;
  const auto loadStart = Clock::now();
  inParallel([&](httplib::Client& c, size_t i) {
    std::vector<double> mine;
    for (int b = 0; b < batches; ++b) {
      nlohmann::json events = nlohmann::json::array();
      // Names, params and times repeat from batch to batch; only the fresh ids tell the events
      // apart.
      for (int e = 0; e < batchSize; ++e)
        events.push_back({{"id", ::protocol::newUuid()},
                          {"name", e % 2 == 0 ? "match_start" : "ad_impression"},
                          {"params", {{"n", e}}},
                          {"time", 1798761600000LL + e}});
      const std::string body =
          nlohmann::json{{"installId", all[i].id}, {"events", std::move(events)}}.dump();
      // The clock starts after the body is built, so the latency covers the request alone.
      const auto t0 = Clock::now();
      const int attempts = postUntilStored(c, std::string(::protocol::kEvents), body, all[i].token);
      // Batches that needed a retry are left out of the latencies, since their time would mostly
      // measure the outage. They are counted once each, however many attempts they took.
      if (attempts == 1)
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      else
        retried += 1;
      // Added only after the batch is confirmed, so the fault thread's shares measure stored
      // events.
      sent += batchSize;
    }
    // Each install's figures are merged in one go, so the lock is not taken for every batch.
    std::lock_guard lock(latencyMutex);
    latencies.insert(latencies.end(), mine.begin(), mine.end());
  });
  const double loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
  // Set before the join so that no further fault begins. The join then waits for a restart already
  // under way, so ClickHouse is not counted in the middle of one; that wait is not part of
  // loadSeconds.
  done = true;
  faults.join();

  services::EventStore events(clickhouse.url());
  // This count decides whether the run passes; storedRows is only printed beside it.
  const long long held = events.count();
  const long long stored = events.storedRows();
  std::printf(
      "installs %d, batches of %d, %d per install, %d client connections, %d server threads%s\n",
      installs, batchSize, batches, clients, threads, kill ? ", with kills" : "");
  std::printf("sign-ins: %.0f per second\n", installs / signInSeconds);
  std::printf("events: %lld in %.2f s = %.0f per second\n", total, loadSeconds,
              static_cast<double>(total) / loadSeconds);
  std::printf("batch latency (first tries, %zu): p50 %.1f ms, p99 %.1f ms; batches retried: %d\n",
              latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.99),
              retried.load());
  std::printf("held in ClickHouse: %lld (rows before merging: %lld)\n", held, stored);
  if (held != total) {
    std::printf("FAILED: %lld events sent, %lld held\n", total, held);
    return 1;
  }
  std::printf("nothing lost, nothing doubled\n");
  return 0;
}
