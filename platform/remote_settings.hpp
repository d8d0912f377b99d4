#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ServicesConnection;

/// Where a remote setting's current value comes from.
enum class ValueSource { Static, Default, Remote };
const char* valueSourceName(ValueSource s);

/// One setting as read: a boolean, number or text, with the readings of every type.
struct RemoteValue {
  nlohmann::json raw;
  ValueSource source = ValueSource::Static;

  /// true for true, a non-zero number, or the text "true"/"1" (any case)
  bool boolValue() const;
  /// numbers truncated, booleans 0/1, text parsed (0 when it is no number)
  long long longValue() const;
  double doubleValue() const;
  /// text as it is; booleans "true"/"false"; numbers as JSON writes them; "" for none
  std::string stringValue() const;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct FetchInfo {
  /// Pending until the first fetch has ended.
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
  /// until when the services asked not to be asked again (epoch when never throttled)
  std::chrono::system_clock::time_point throttledEndTime{};
  /// when the values of the last successful fetch were made, by the services' clock
  std::chrono::system_clock::time_point fetchTime{};
};

/// How a fetch task ended.
struct FetchResult {
  bool cancelled = false;
  bool failed = false;
};

/// Remote settings with local defaults: the game installs defaults, fetches the services'
/// values, and activates them when it chooses. Reads see activated values over defaults.
///
/// A fetch answer is checked whole (every value a boolean, number or text; a key with a
/// default must come in its default's type) before it is kept; a bad one is logged, naming the
/// endpoint and the field, and keeps nothing. A throttled answer keeps its end time, and fetches
/// asked for before then fail as throttled without a request.
///
/// Main thread only; completions run in a later frame.
/// Store key: until when a throttled fetch is not asked again, ms since 1970 (string of digits).
inline constexpr std::string_view kThrottledUntilKey = "RemoteSettingsThrottledUntil";

class RemoteSettings {
 public:
  /// Reads a throttle kept by an earlier launch.
  explicit RemoteSettings(ServicesConnection& connection);

  void setDefaults(std::map<std::string, nlohmann::json> defaults, std::function<void()> done);
  RemoteValue getValue(std::string_view key) const;
  /// Every key with a default or an activated value, sorted.
  std::vector<std::string> keys() const;
  std::vector<std::string> keysByPrefix(std::string_view prefix) const;

  /// Always asks the services (nothing is cached); `done` gets how the task ended, and
  /// `info()` has the outcome.
  void fetch(std::function<void(const FetchResult&)> done);
  /// Makes the last fetched values the current ones; `done(true)` when there were any.
  void activate(std::function<void(bool)> done);
  const FetchInfo& info() const { return info_; }

 private:
  void fetched(const std::string& error, FetchFailureReason reason, double retryAfter,
               std::map<std::string, nlohmann::json> values, long long fetchTimeMs,
               const std::function<void(const FetchResult&)>& done, bool signInFailed = false);
  std::string checkTypes(const std::map<std::string, nlohmann::json>& values) const;

  ServicesConnection& connection_;
  std::map<std::string, nlohmann::json, std::less<>> defaults_;
  std::map<std::string, nlohmann::json, std::less<>> active_;
  std::map<std::string, nlohmann::json, std::less<>> fetched_;
  bool fetchedPending_ = false;
  FetchInfo info_;
};

/// "2026-12-24 13:05:00 UTC"
std::string formatUtc(std::chrono::system_clock::time_point t);

}  // namespace platform
