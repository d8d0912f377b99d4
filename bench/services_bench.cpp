#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
