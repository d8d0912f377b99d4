#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/world.hpp"
#include "engine/store/preference_service.hpp"
#include "platform/online_services.hpp"

namespace {

// A port on 127.0.0.1 that takes connections and never answers them.
struct SilentServer {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  SilentServer() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 16);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
  }
  ~SilentServer() { ::close(fd); }
};

// One frame of a world whose services wait on a server that never answers (range 1) or have
// nothing under way (range 0): the frame costs the same, because nothing waits on the request.
void BM_FrameWhileAServiceRequestHangs(benchmark::State& state) {
  SilentServer silent;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("nutmeg-bench-services-" + std::to_string(::getpid()));
  {
    engine::World world;
    auto& prefs = engine::PreferenceService::install(world, folder / "prefs.db");
    platform::ServicesSettings settings;
    settings.timeoutSeconds = 120.0;
    if (state.range(0) == 1) settings.url = "http://127.0.0.1:" + std::to_string(silent.port);
    auto& services =
        platform::OnlineServices::install(world, prefs.store(), settings, folder, "bench");
    if (state.range(0) == 1) services.connection().signInAnonymously([](const std::string&) {});
    world.frame(1.0f / 60.0f);
    for (auto _ : state) world.frame(1.0f / 60.0f);
    state.counters["awaiting"] = services.awaitingAnswer() ? 1 : 0;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_FrameWhileAServiceRequestHangs)->Arg(0)->Arg(1);

}  // namespace

namespace {

// A server on 127.0.0.1 that answers every request with one fixed JSON body.
struct FixedAnswerServer {
  // The listening socket; this server's thread answers what it takes.
  SilentServer listener;
  const int fd = listener.fd;
  const int port = listener.port;
  std::string reply;
  std::thread thread;
  explicit FixedAnswerServer(const std::string& body) {
    reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    thread = std::thread([this] {
      for (;;) {
        const int c = ::accept(fd, nullptr, nullptr);
        if (c < 0) return;
        char buffer[65536];
        std::string request;
        // The request's headers and its small body come in the first reads.
        while (request.find("\r\n\r\n") == std::string::npos) {
          const ssize_t got = ::recv(c, buffer, sizeof buffer, 0);
          if (got <= 0) break;
          request.append(buffer, static_cast<size_t>(got));
        }
        for (size_t sent = 0; sent < reply.size();) {
          const ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
        ::close(c);
      }
    });
  }
  // The socket itself closes with the listener, after the thread has seen it shut.
  ~FixedAnswerServer() {
    ::shutdown(fd, SHUT_RDWR);
    thread.join();
  }
};

// The longest frame while a remote-settings answer of range(0) MiB (1000 text values) comes in
// and is applied: the frames must not carry the parsing and checking of the answer.
void BM_LongestFrameWhileALargeAnswerArrives(benchmark::State& state) {
  // Also a sign-in answer, so that the first request signs in.
  std::string body = "{\"token\": \"t\", \"userId\": \"u\", \"expiresIn\": 3600, \"values\": {";
  const size_t each = static_cast<size_t>(state.range(0)) * 1024 * 1024 / 1000;
  for (int i = 0; i < 1000; ++i) {
    if (i > 0) body += ", ";
    body += "\"k" + std::to_string(i) + "\": \"" + std::string(each, 'x') + "\"";
  }
  body += "}, \"fetchTime\": 1798761600000}";
  FixedAnswerServer server(body);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("nutmeg-bench-answer-" + std::to_string(::getpid()));
  {
    engine::World world;
    auto& prefs = engine::PreferenceService::install(world, folder / "prefs.db");
    platform::ServicesSettings settings;
    settings.url = "http://127.0.0.1:" + std::to_string(server.port);
    settings.timeoutSeconds = 60.0;
    settings.maxResponseBytes = 64L * 1024 * 1024;
    auto& services =
        platform::OnlineServices::install(world, prefs.store(), settings, folder, "bench");
    for (auto _ : state) {
      bool done = false;
      services.settings().fetch([&](const platform::FetchResult&) { done = true; });
      double longest = 0.0;
      while (!done) {
        const auto start = std::chrono::steady_clock::now();
        world.frame(1.0f / 60.0f);
        longest = std::max(
            longest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      state.SetIterationTime(longest);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LongestFrameWhileALargeAnswerArrives)
    ->Arg(1)
    ->Arg(16)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
