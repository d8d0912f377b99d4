#pragma once

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/analytics_queue.hpp"

namespace platform {

class ServicesConnection;

/// Analytics events: recorded only while the player's stored consent allows analytics
/// ("ConsentAnalytics" = 1); then every event is queued on disk at once (AnalyticsQueue) with
/// its own id and the time, and batches of the oldest leave the machine while a services URL is
/// set. When the consent is refused ("ConsentAnalytics" = 0) everything queued is deleted.
///
/// One batch is under way at a time; the services confirm the whole batch, and only then is it
/// dropped. A failed batch waits before the next try: 30 s, doubling with each failure in a row up
/// to 30 minutes, each wait cut by up to a half at random (from the OS's entropy, never the
/// game's seeded source), so that clients stopped together by an outage come back spread out.
class Analytics {
 public:
  Analytics(ServicesConnection& connection, std::filesystem::path folder);

  /// `params`: an object of names to numbers, booleans or text; nothing about the player.
  /// Dropped without consent.
  void logEvent(std::string_view name, nlohmann::json params = nlohmann::json::object());
  /// Deletes the queue when consent was refused, and sends the next batch when one may go;
  /// called every frame.
  void pump();
  bool consentGiven() const;
  /// The player answered and said no (not merely "not asked yet").
  bool consentRefused() const;
  bool sending() const { return inFlight_; }
  AnalyticsQueue& queue() { return queue_; }
  /// Failed batches in a row since the last confirmed one.
  int failuresInARow() const { return failures_; }

 private:
  ServicesConnection& connection_;
  AnalyticsQueue queue_;
  bool inFlight_ = false;
  int failures_ = 0;
  std::chrono::steady_clock::time_point nextTry_{};
};

/// Seconds to wait after `failures` (1 or more) failed tries in a row, before the random cut.
double backoffSeconds(int failures);

}  // namespace platform
