#include "platform/analytics.hpp"

#include <spdlog/spdlog.h>

#include "engine/store/preference_store.hpp"
#include "platform/consent_keys.hpp"
#include "platform/services_connection.hpp"

namespace platform {

namespace {

constexpr std::chrono::seconds kRetryAfterFailure{60};

}  // namespace

Analytics::Analytics(ServicesConnection& connection, std::filesystem::path folder)
    : connection_(connection), queue_(std::move(folder)) {}

bool Analytics::consentGiven() const {
  return connection_.store().getInt(kConsentAnalyticsKey) == 1;
}

void Analytics::logEvent(std::string_view name, nlohmann::json params) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  queue_.append({{"name", std::string(name)},
                 {"params", params.is_object() ? std::move(params) : nlohmann::json::object()},
                 {"time", ms},
                 {"installId", connection_.installId()}});
}

void Analytics::pump() {
  if (inFlight_ > 0 || queue_.size() == 0 || connection_.offline()) return;
  if (std::chrono::steady_clock::now() < nextTry_ || !consentGiven()) return;
  const std::vector<nlohmann::json> batch =
      queue_.oldest(static_cast<size_t>(connection_.settings().eventBatchSize));
  const long long first = batch.front()["seq"].get<long long>();
  inFlight_ = batch.back()["seq"].get<long long>();
  auto failed = [this](const std::string& error) {
    inFlight_ = 0;
    nextTry_ = std::chrono::steady_clock::now() + kRetryAfterFailure;
    spdlog::warn("analytics: {} events stay queued: {}", queue_.size(), error);
  };
  connection_.withSession(
      [this, batch, first, failed] {
        const nlohmann::json body = {{"installId", connection_.installId()}, {"events", batch}};
        connection_.call<long long>(
            protocol::kEvents, body,
            [last = inFlight_](const nlohmann::json& answer, long long& received) {
              return protocol::readEventsReceipt(answer, last, received);
            },
            [this, first, failed](const protocol::Answer& a, long long& received) {
              const std::string& error = a.error;
              if (!error.empty()) {
                failed(error);
                return;
              }
              inFlight_ = 0;
              queue_.confirm(received);
              if (received < first) failed("the services kept none of the batch");
            });
      },
      failed);
}

}  // namespace platform
