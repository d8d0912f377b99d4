/*
 * Ties the game's services to one world and drives them once a frame: consent first, then
 * analytics, messages and kept crash reports. Reports left by earlier runs are listed in `unsent_`
 * at construction and sent one at a time, with `uploading_` held from the start of a send until
 * its outcome. A refused consent empties that list and deletes its files; a report that was sent
 * is deleted once its receipt has been read.
 */
#include "platform/online_services.hpp"

#include <spdlog/spdlog.h>

#include <sstream>

#include "platform/consent_keys.hpp"
#include "platform/safe_files.hpp"
#include "protocol/wire.hpp"

namespace platform {

CrashUpload crashUpload(std::string text) {
  CrashUpload up;
  // The stack lines may hold bytes of any kind; the wire carries valid text only.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  up.text = ::protocol::withoutFolders(text);
  if (up.text.size() > ::protocol::kMaxReportBytes) up.text.resize(::protocol::kMaxReportBytes);
  std::istringstream lines(up.text);
  for (std::string line; std::getline(lines, line);) {
    // The first valid id wins, and the search ends at "stack:", so text within the stack cannot
    // pass for a header. "report " is 7 characters long, hence `substr(7)`; "build " is 6.
    if (line.starts_with("report ") && ::protocol::isUuid(line.substr(7)) && up.reportId.empty())
      up.reportId = line.substr(7);
    if (line.starts_with("build ") && up.buildId.empty()) up.buildId = line.substr(6);
    if (line == "stack:") break;
  }
  // Made from the whole text before folders and length are cut, so the same input gets the same id
  // on every launch.
  if (up.reportId.empty()) up.reportId = ::protocol::stableUuid(text);
  if (up.buildId.empty() || !::protocol::isPlainLine(up.buildId)) up.buildId = "unknown";
  return up;
}

// `connection_` must stay declared before the members built on it, since members are initialised
// in declaration order. An empty `dataFolder` is passed on as it is: appending to it would give
// the relative path "crashes" in the working directory.
OnlineServices::OnlineServices(engine::World& world, engine::PreferenceStore& store,
                               ServicesSettings settings, const std::filesystem::path& dataFolder,
                               std::string buildId)
    : world_(world),
      connection_(world.mainThreadQueue(), store, std::move(settings)),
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

// The queue check covers any posted task, not just answers, so unrelated main thread work also
// counts as waiting.
bool OnlineServices::awaitingAnswer() {
  return !connection_.http().idle() || !world_.mainThreadQueue().empty();
}

void OnlineServices::enableCrashCollection() {
  crashCollectionWanted_ = true;
  followConsent();
}

// Runs every frame and again when collection is asked for, so a changed answer takes effect
// without a notification. While consent is neither refused nor given, kept reports stay on disk
// unsent.
void OnlineServices::followConsent() {
  if (analytics_.consentRefused()) {
    crashes_.disableCollection();
    if (!unsent_.empty()) {
      for (const auto& report : unsent_) {
        std::error_code ec;
        std::filesystem::remove(report, ec);
      }
      spdlog::info("crash reports: consent refused; {} kept reports deleted", unsent_.size());
      unsent_.clear();
    }
    return;
  }
  if (crashCollectionWanted_ && analytics_.consentGiven()) crashes_.enableCollection();
}

void OnlineServices::beginFrame() {
  // Must precede the upload check below: a refusal since the last frame empties `unsent_` before
  // anything can be sent from it.
  followConsent();
  analytics_.pump();
  messaging_.poll();
  if (!unsent_.empty() && !uploading_ && !connection_.offline() && analytics_.consentGiven())
    sendKeptReports();
}

void OnlineServices::sendKeptReports() {
  uploading_ = true;
  const std::filesystem::path report = unsent_.front();
  // Taken off the list before the outcome is known, so each report is tried once per launch and a
  // failing one cannot block those behind it. On failure the file itself stays on disk.
  unsent_.erase(unsent_.begin());
  // Only what is sent is read: the report's first 64 KiB, never through a link.
  safe_files::Failure refused;
  std::string text = safe_files::read(report, ::protocol::kMaxReportBytes, false, refused).bytes;
  if (refused.failed()) {
    uploading_ = false;
    spdlog::warn("crash report {} not sent: {}", report.string(), refused.why);
    return;
  }
  const CrashUpload up = crashUpload(std::move(text));
  // Serves both a failed sign-in and a failed request. Each path has to clear `uploading_`, or no
  // further report would be sent in this run.
  auto failed = [this, report](const std::string& error) {
    uploading_ = false;
    spdlog::warn("crash report {} not sent; kept for the next launch: {}", report.string(), error);
  };
  connection_.withSession(
      [this, report, up, failed] {
        const nlohmann::json body = {{"installId", connection_.installId()},
                                     {"reportId", up.reportId},
                                     {"buildId", up.buildId},
                                     {"report", up.text}};
        connection_.call<ServicesConnection::Checked>(
            protocol::kCrashReports, body,
            [](const nlohmann::json& answer, ServicesConnection::Checked&) {
              return protocol::readCrashReceipt(answer);
            },
            [this, report, failed](const protocol::Answer& a, ServicesConnection::Checked&) {
              const std::string& error = a.error;
              if (!error.empty()) {
                failed(error);
                return;
              }
              // Only now may the file go. If the answer is lost, the report is sent again on a
              // later launch under the same `reportId`, which comes from its own text.
              uploading_ = false;
              std::error_code ec;
              std::filesystem::remove(report, ec);
              spdlog::info("crash report {} sent", report.string());
            });
      },
      failed);
}

// The format is copied into a string, so the event does not depend on the caller's buffer.
void logAdImpression(engine::World& world, std::string_view format) {
  if (OnlineServices* s = OnlineServices::find(world))
    s->analytics().logEvent("ad_impression", {{"format", std::string(format)}});
}

void logAdReward(engine::World& world, std::string_view format, int amount) {
  if (OnlineServices* s = OnlineServices::find(world))
    s->analytics().logEvent("ad_reward", {{"format", std::string(format)}, {"amount", amount}});
}

}  // namespace platform
