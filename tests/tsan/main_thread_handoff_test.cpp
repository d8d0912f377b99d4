// The hand-off from other threads to the main thread: the main-thread queue and the ad network's
// delivery worker. Built on its own under ThreadSanitizer (preset "tsan") as well as in the suite.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.hpp"
#include "platform/ad_delivery.hpp"

namespace {

constexpr int kThreads = 6;
constexpr int kPerThread = 400;
constexpr auto kPatience = std::chrono::seconds(60);

TEST(MainThreadHandoff, PostsFromManyThreadsRunOnceEachInTheirThreadsOrder) {
  engine::MainThreadQueue queue;
  // Written only by the work the main thread runs; read by the main thread.
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> started{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      ++started;
      while (started < kThreads) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        queue.post([&seen, t, i] { seen[t].push_back(i); });
        // Work posted from running work waits for the next drain.
        if (i % 50 == 0)
          queue.post([&queue, &seen, t] { queue.post([&seen, t] { seen[t].push_back(-1); }); });
      }
    });
  }
  const auto until = std::chrono::steady_clock::now() + kPatience;
  int ran = 0;
  const int expected = kThreads * (kPerThread + 2 * (kPerThread / 50));
  while (ran < expected && std::chrono::steady_clock::now() < until) ran += queue.drain();
  for (auto& p : posters) p.join();
  ran += queue.drain();
  ran += queue.drain();
  EXPECT_EQ(ran, expected);
  EXPECT_TRUE(queue.empty());
  for (int t = 0; t < kThreads; ++t) {
    std::vector<int> order;
    int markers = 0;
    for (int v : seen[t]) {
      if (v < 0) {
        ++markers;
      } else {
        order.push_back(v);
      }
    }
    EXPECT_EQ(markers, kPerThread / 50);
    ASSERT_EQ(order.size(), static_cast<size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(order[i], i) << "thread " << t;
  }
}

TEST(MainThreadHandoff, TheDeliveryWorkerPostsEachAnswerOnceItsTimeHasCome) {
  engine::MainThreadQueue queue;
  platform::AdDelivery delivery(queue, /*worker=*/true);
  ASSERT_TRUE(delivery.threaded());
  // Answers scheduled from several threads at once, due at 0.01 s steps of the clock.
  struct Seen {
    int thread;
    int index;
    double due;
    double clockWhenRun;
  };
  std::vector<Seen> seen;
  double clock = 0.0;  // main thread only
  std::vector<std::thread> schedulers;
  for (int t = 0; t < kThreads; ++t) {
    schedulers.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        const double due = 0.01 * ((i * 7 + t) % 50);
        delivery.schedule(due, [&seen, &clock, t, i, due] { seen.push_back({t, i, due, clock}); });
      }
    });
  }
  for (auto& s : schedulers) s.join();
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (seen.size() < static_cast<size_t>(kThreads * 100) &&
         std::chrono::steady_clock::now() < until) {
    clock += 0.005;
    delivery.advance(clock);
    queue.drain();
    std::this_thread::yield();
  }
  ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads * 100));
  EXPECT_EQ(delivery.pending(), 0);
  for (const Seen& s : seen) EXPECT_GE(s.clockWhenRun + 1e-9, s.due) << s.thread << "/" << s.index;
  // Answers due at the same time keep their order per thread.
  for (size_t a = 0; a < seen.size(); ++a) {
    for (size_t b = a + 1; b < seen.size(); ++b) {
      if (seen[a].thread == seen[b].thread && seen[a].due == seen[b].due) {
        EXPECT_LT(seen[a].index, seen[b].index);
      }
    }
  }
}

TEST(MainThreadHandoff, WithoutAWorkerTheClockItselfPostsInDueOrder) {
  engine::MainThreadQueue queue;
  platform::AdDelivery delivery(queue, /*worker=*/false);
  std::vector<int> order;
  delivery.schedule(0.30, [&] { order.push_back(3); });
  delivery.schedule(0.10, [&] { order.push_back(1); });
  delivery.schedule(0.10, [&] { order.push_back(2); });
  delivery.advance(0.05);
  EXPECT_EQ(queue.drain(), 0);
  delivery.advance(0.10);
  EXPECT_EQ(queue.drain(), 2);
  delivery.advance(0.29);
  EXPECT_EQ(queue.drain(), 0);
  delivery.advance(0.31);
  EXPECT_EQ(queue.drain(), 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
