/*
 * Gates analytics on the stored consent, queues events and sends them in batches with growing
 * waits after failures. logEvent only fills the queue; pump, called repeatedly, does the deleting
 * and sending. A batch stays queued while its request runs, and the answer's callback either
 * confirms it by id or schedules a retry. The in-flight flag, failure count and next-try time link
 * one pump to the next.
 */
#include "platform/analytics.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <random>

#include "engine/store/preference_store.hpp"
#include "platform/consent_keys.hpp"
#include "platform/services_connection.hpp"

namespace platform {

namespace {

constexpr double kFirstRetrySeconds = 30.0;
constexpr double kLongestRetrySeconds = 30.0 * 60.0;

// A fraction in [0.5, 1) from the OS's entropy: the wait's random cut.
double jitter() {
  std::random_device entropy;
  return 0.5 + 0.5 * (static_cast<double>(entropy()) / 4294967296.0);
}

}  // namespace

double backoffSeconds(int failures) {
  double wait = kFirstRetrySeconds;
  // One failure gives 30 s, two 60 s, six 960 s; seven reach 1920 s, which the return cuts to 1800
  // s. The loop stops at the cap, so a huge count cannot overflow the wait.
  for (int i = 1; i < failures && wait < kLongestRetrySeconds; ++i) wait *= 2.0;
  return std::min(wait, kLongestRetrySeconds);
}

Analytics::Analytics(ServicesConnection& connection, std::filesystem::path folder)
    : connection_(connection), queue_(std::move(folder)) {}

bool Analytics::consentGiven() const {
  return connection_.store().getInt(kConsentAnalyticsKey) == 1;
}

bool Analytics::consentRefused() const {
  engine::PreferenceStore& store = connection_.store();
  return store.hasKey(kConsentAnalyticsKey) && store.getInt(kConsentAnalyticsKey) != 1;
}

void Analytics::logEvent(std::string_view name, nlohmann::json params) {
  if (!consentGiven()) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  queue_.append({{"name", std::string(name)},
                 {"params", params.is_object() ? std::move(params) : nlohmann::json::object()},
                 {"time", ms}});
}

void Analytics::pump() {
  if (queue_.size() == 0) return;
  // A refusal that arrives during a request takes effect at the first pump after its answer.
  if (!inFlight_ && consentRefused()) {
    const size_t n = queue_.clear();
    spdlog::info("analytics: consent refused; {} queued events deleted", n);
    return;
  }
  if (inFlight_ || connection_.offline()) return;
  if (std::chrono::steady_clock::now() < nextTry_ || !consentGiven()) return;
  const std::vector<nlohmann::json> batch =
      queue_.oldest(static_cast<size_t>(connection_.settings().eventBatchSize));
  // Blocks further batches until a callback resets it, so each outcome below must end in failed or
  // in the success branch.
  inFlight_ = true;
  auto failed = [this](const std::string& error) {
    inFlight_ = false;
    ++failures_;
    const double wait = backoffSeconds(failures_) * jitter();
    // The steady clock keeps the wait unaffected by changes to the system time.
    nextTry_ = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(wait));
    spdlog::warn("analytics: {} events stay queued (next try in {:.0f} s): {}", queue_.size(), wait,
                 error);
  };
  connection_.withSession(
      [this, batch, failed] {
        const nlohmann::json body = {{"installId", connection_.installId()}, {"events", batch}};
        connection_.call<ServicesConnection::Checked>(
            protocol::kEvents, body,
            [sent = batch.size()](const nlohmann::json& answer, ServicesConnection::Checked&) {
              return protocol::readEventsReceipt(answer, sent);
            },
            [this, batch, failed](const protocol::Answer& a, ServicesConnection::Checked&) {
              const std::string& error = a.error;
              if (!error.empty()) {
                failed(error);
                return;
              }
              inFlight_ = false;
              failures_ = 0;
              std::vector<std::string> ids;
              for (const auto& e : batch) ids.push_back(e["id"].get<std::string>());
              // Removal goes by id, so events logged while the request ran stay queued.
              queue_.confirm(ids);
            });
      },
      failed);
}

}  // namespace platform
