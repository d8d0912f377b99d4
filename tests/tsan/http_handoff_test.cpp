// The HTTP client's hand-off: an answer is parsed and read on the worker (`prepare`), and what it
// made reaches the main thread through the queue, with nothing else shared. Built under
// ThreadSanitizer (preset "tsan") as well as in the suite.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/main_thread_queue.hpp"
#include "platform/http_client.hpp"
#include "tests/platform/hostile_server.hpp"

namespace {

TEST(HttpHandoff, WhatTheWorkerPreparesIsWhatTheMainThreadGets) {
  svctest::HostileServer server(std::map<std::string, std::string>{{"/a", R"({"n": 7})"}});
  ASSERT_TRUE(server.running());
  engine::MainThreadQueue queue;
  constexpr int kRequests = 20;
  int answered = 0;
  long long sum = 0;
  {
    platform::HttpClient client(queue, platform::HttpLimits{});
    for (int i = 0; i < kRequests; ++i) {
      // Filled on the worker, read on the main thread once the queue hands it over.
      auto parsed = std::make_shared<nlohmann::json>();
      client.send(
          {server.url() + "/a", "{}", ""},
          [&, parsed](const platform::HttpResponse& r) {
            EXPECT_TRUE(r.body.empty()) << "the body stays with the worker";
            sum += (*parsed)["n"].get<long long>();
            ++answered;
          },
          [parsed](platform::HttpResponse& r) {
            *parsed = nlohmann::json::parse(r.body);
            std::string().swap(r.body);
          });
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answered < kRequests && std::chrono::steady_clock::now() < until) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  EXPECT_EQ(answered, kRequests);
  EXPECT_EQ(sum, 7 * kRequests);
}

}  // namespace
