#pragma once

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/analytics_queue.hpp"

namespace platform {

class ServicesConnection;

/// Analytics events: every event is queued on disk at once (AnalyticsQueue) with the per-install
/// id and the time, and batches of the oldest leave the machine only while a services URL is set
/// and the player's stored consent allows analytics ("ConsentAnalytics" = 1). One batch is under
/// way at a time; the services confirm up to which sequence number they hold the events, and
/// only those are dropped. A failed batch waits a minute before the next try.
class Analytics {
 public:
  Analytics(ServicesConnection& connection, std::filesystem::path folder);

  /// `params`: an object of names to numbers, booleans or text; nothing about the player.
  void logEvent(std::string_view name, nlohmann::json params = nlohmann::json::object());
  /// Sends the next batch when one may go; called every frame.
  void pump();
  bool consentGiven() const;
  bool sending() const { return inFlight_ > 0; }
  AnalyticsQueue& queue() { return queue_; }

 private:
  ServicesConnection& connection_;
  AnalyticsQueue queue_;
  long long inFlight_ = 0;
  std::chrono::steady_clock::time_point nextTry_{};
};

}  // namespace platform
