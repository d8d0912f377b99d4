#include "platform/online_services.hpp"

#include <spdlog/spdlog.h>

#include "platform/consent_keys.hpp"
#include "platform/safe_files.hpp"

namespace platform {

namespace {

constexpr size_t kMaxReportBytes = 64 * 1024;

}  // namespace

OnlineServices::OnlineServices(engine::World& world, engine::PreferenceStore& store,
                               ServicesSettings settings, const std::filesystem::path& dataFolder,
                               std::string buildId)
    : world_(world),
      connection_(world.mainThreadQueue(), store, world.random(), std::move(settings)),
      switches_(connection_),
      remoteSettings_(connection_),
      analytics_(connection_, dataFolder),
      messaging_(connection_),
      crashes_(dataFolder.empty() ? dataFolder : dataFolder / "crashes", std::move(buildId)) {
  unsent_ = crashes_.keptReports();
  for (const auto& report : unsent_)
    spdlog::warn("a crash report from an earlier run was kept: {}", report.string());
}

OnlineServices& OnlineServices::install(engine::World& world, engine::PreferenceStore& store,
                                        ServicesSettings settings,
                                        const std::filesystem::path& dataFolder,
                                        std::string buildId) {
  if (OnlineServices* there = find(world)) return *there;
  return world.addSystem<OnlineServices>(world, store, std::move(settings), dataFolder,
                                         std::move(buildId));
}

OnlineServices* OnlineServices::find(const engine::World& world) {
  return world.system<OnlineServices>();
}

bool OnlineServices::awaitingAnswer() {
  return !connection_.http().idle() || !world_.mainThreadQueue().empty();
}

void OnlineServices::beginFrame() {
  analytics_.pump();
  messaging_.poll();
  if (!unsent_.empty() && !uploading_ && !connection_.offline() && analytics_.consentGiven())
    sendKeptReports();
}

void OnlineServices::sendKeptReports() {
  uploading_ = true;
  const std::filesystem::path report = unsent_.front();
  unsent_.erase(unsent_.begin());
  // Only what is sent is read: the report's first 64 KiB, never through a link.
  safe_files::Failure refused;
  std::string text = safe_files::read(report, kMaxReportBytes, false, refused).bytes;
  if (refused.failed()) {
    uploading_ = false;
    spdlog::warn("crash report {} not sent: {}", report.string(), refused.why);
    return;
  }
  // The stack lines may hold bytes of any kind; the wire carries valid text only.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  auto failed = [this, report](const std::string& error) {
    uploading_ = false;
    spdlog::warn("crash report {} not sent; kept for the next launch: {}", report.string(), error);
  };
  connection_.withSession(
      [this, report, text, failed] {
        const nlohmann::json body = {{"installId", connection_.installId()},
                                     {"buildId", crashes_.buildId()},
                                     {"report", text}};
        struct Nothing {};
        connection_.call<Nothing>(
            protocol::kCrashReports, body,
            [](const nlohmann::json& answer, Nothing&) {
              return protocol::readCrashReceipt(answer);
            },
            [this, report, failed](const protocol::Answer& a, Nothing&) {
              const std::string& error = a.error;
              if (!error.empty()) {
                failed(error);
                return;
              }
              uploading_ = false;
              std::error_code ec;
              std::filesystem::remove(report, ec);
              spdlog::info("crash report {} sent", report.string());
            });
      },
      failed);
}

void logAdImpression(engine::World& world, std::string_view format) {
  if (OnlineServices* s = OnlineServices::find(world))
    s->analytics().logEvent("ad_impression", {{"format", std::string(format)}});
}

void logAdReward(engine::World& world, std::string_view format, int amount) {
  if (OnlineServices* s = OnlineServices::find(world))
    s->analytics().logEvent("ad_reward", {{"format", std::string(format)}, {"amount", amount}});
}

}  // namespace platform
