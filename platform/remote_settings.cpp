/*
 * Keeps the game's defaults, the last fetched values and the activated ones in three maps. Whether
 * a fetch is refused by the throttle, fails at sign-in or gets an answer, it ends in fetched(),
 * which records the outcome in info_ and runs the callback. Good values wait in fetched_ until
 * activate() copies them to active_, which getValue() reads ahead of the defaults. The throttle's
 * end time also goes to the store, where the constructor of the next launch picks it up.
 */
#include "platform/remote_settings.hpp"

#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "engine/store/preference_store.hpp"
#include "platform/json_limits.hpp"
#include "platform/services_connection.hpp"
#include "protocol/wire.hpp"

namespace platform {

namespace {

// The default's type decides what is accepted: a default of 1 takes 2 but refuses 1.5, while a
// default of 0.5 takes both. The integer test must come before the general number test, which an
// integer passes too. A null, array or object default accepts anything.
bool sameKind(const nlohmann::json& def, const nlohmann::json& v) {
  if (def.is_boolean()) return v.is_boolean();
  if (def.is_number_integer()) return v.is_number_integer();
  if (def.is_number()) return v.is_number();
  if (def.is_string()) return v.is_string();
  return true;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const char* valueSourceName(ValueSource s) {
  switch (s) {
    case ValueSource::Static:
      return "Static";
    case ValueSource::Default:
      return "Default";
    case ValueSource::Remote:
      return "Remote";
  }
  return "Static";
}

bool RemoteValue::boolValue() const {
  if (raw.is_boolean()) return raw.get<bool>();
  if (raw.is_number()) return raw.get<double>() != 0.0;
  if (raw.is_string()) {
    // Other texts are false, even "2" or "yes", although the number 2 is true.
    const std::string s = lower(raw.get<std::string>());
    return s == "true" || s == "1";
  }
  return false;
}

long long RemoteValue::longValue() const {
  if (raw.is_boolean()) return raw.get<bool>() ? 1 : 0;
  // The integer test below is true for unsigned values too, and converting one above the signed
  // maximum would not keep its value, so it is held at the maximum first.
  if (raw.is_number_unsigned() && raw.get<std::uint64_t>() > std::numeric_limits<long long>::max())
    return std::numeric_limits<long long>::max();
  if (raw.is_number_integer()) return raw.get<long long>();
  if (raw.is_number()) {
    // A number beyond the 64-bit range holds at its end rather than overflow the conversion.
    const double d = raw.get<double>();
    if (!std::isfinite(d)) return 0;
    // As a double this literal rounds up to 2^63, one past the largest long long, so the test must
    // be >= to keep 2^63 itself from the cast. Within the range the cast drops the fraction: 2.9
    // gives 2 and -2.9 gives -2.
    if (d >= 9223372036854775807.0) return std::numeric_limits<long long>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
  }
  // Parsing stops at the first character that does not fit, so "12abc" gives 12.
  if (raw.is_string()) return std::strtoll(raw.get<std::string>().c_str(), nullptr, 10);
  return 0;
}

double RemoteValue::doubleValue() const {
  if (raw.is_boolean()) return raw.get<bool>() ? 1.0 : 0.0;
  if (raw.is_number()) return raw.get<double>();
  if (raw.is_string()) return std::strtod(raw.get<std::string>().c_str(), nullptr);
  return 0.0;
}

std::string RemoteValue::stringValue() const {
  if (raw.is_string()) return raw.get<std::string>();
  if (raw.is_boolean()) return raw.get<bool>() ? "true" : "false";
  if (raw.is_number()) return raw.dump();
  return {};
}

std::string formatUtc(std::chrono::system_clock::time_point t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

void RemoteSettings::setDefaults(std::map<std::string, nlohmann::json> defaults,
                                 std::function<void()> done) {
  defaults_ = {defaults.begin(), defaults.end()};
  connection_.later(std::move(done));
}

RemoteValue RemoteSettings::getValue(std::string_view key) const {
  if (const auto it = active_.find(key); it != active_.end())
    return {it->second, ValueSource::Remote};
  if (const auto it = defaults_.find(key); it != defaults_.end())
    return {it->second, ValueSource::Default};
  // An unknown key gives a null value with source Static, which reads as false, 0 or "".
  return {};
}

std::vector<std::string> RemoteSettings::keys() const {
  // A map drops the keys held on both sides and leaves the rest sorted.
  std::map<std::string, bool> all;
  for (const auto& [k, v] : defaults_) all[k] = true;
  for (const auto& [k, v] : active_) all[k] = true;
  std::vector<std::string> out;
  for (const auto& [k, v] : all) out.push_back(k);
  return out;
}

std::vector<std::string> RemoteSettings::keysByPrefix(std::string_view prefix) const {
  std::vector<std::string> out;
  for (auto& k : keys()) {
    if (k.starts_with(prefix)) out.push_back(k);
  }
  return out;
}

std::string RemoteSettings::checkTypes(const std::map<std::string, nlohmann::json>& values) const {
  // Stops at the first mismatch in key order; one bad value refuses the whole answer. A key
  // without a default passes with any type. The defaults compared are those installed when the
  // answer arrives, so install them before fetching.
  for (const auto& [key, value] : values) {
    const auto def = defaults_.find(key);
    if (def != defaults_.end() && !sameKind(def->second, value))
      return protocol::fieldError(protocol::kSettings, "values." + key,
                                  "expected " + protocol::typeName(def->second) +
                                      " like its default, got " + protocol::typeName(value));
  }
  return {};
}

RemoteSettings::RemoteSettings(ServicesConnection& connection) : connection_(connection) {
  // A throttle outlives the launch: the services asked not to be asked until then.
  const std::string kept = connection_.store().getString(kThrottledUntilKey);
  // An empty text leaves end at the start and "123x" leaves it on the x; both count as no
  // throttle.
  char* end = nullptr;
  const long long ms = std::strtoll(kept.c_str(), &end, 10);
  // A time within the clock's range, held to the longest wait the services may ask for: an
  // edited store (or a clock set back) neither overflows the clock nor silences the fetches.
  if (end != kept.c_str() && *end == '\0' && ms > 0 && ms <= json_limits::kMaxTimeMs) {
    const auto latest = std::chrono::system_clock::now() +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            std::chrono::duration<double>(::protocol::kMaxRetryAfterSeconds));
    info_.throttledEndTime =
        std::min(latest, std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
  }
}

void RemoteSettings::fetch(std::function<void(const FetchResult&)> done) {
  // Refused without a request, yet still reported through later() so that the callback does not
  // run inside fetch(). The -1.0 tells fetched() that no new wait was given, so the kept end time
  // stands.
  if (std::chrono::system_clock::now() < info_.throttledEndTime) {
    connection_.later([this, done = std::move(done)] {
      fetched("services " + std::string(protocol::kSettings) + ": still throttled until " +
                  formatUtc(info_.throttledEndTime) + "; not asked",
              FetchFailureReason::Throttled, -1.0, {}, 0, done);
    });
    return;
  }
  auto failed = [this, done](const std::string& error) {
    fetched(error, FetchFailureReason::Error, 0.0, {}, 0, done, true);
  };
  connection_.withSession(
      [this, done] {
        struct Fetched {
          std::map<std::string, nlohmann::json> values;
          long long fetchTime = 0;
        };
        connection_.call<Fetched>(
            protocol::kSettings, {{"installId", connection_.installId()}},
            [](const nlohmann::json& body, Fetched& out) {
              return protocol::readSettings(body, out.values, out.fetchTime);
            },
            [this, done](const protocol::Answer& a, Fetched& f) {
              std::map<std::string, nlohmann::json>& values = f.values;
              const long long fetchTime = f.fetchTime;
              std::string error = a.error;
              if (error.empty()) error = checkTypes(values);
              // The order matters: a throttled answer is reported as such before anything else.
              // a.ok() counts as Invalid because checkTypes may have refused the values of an
              // answer that was itself ok. On success the reason is worked out but not used.
              const FetchFailureReason reason = a.throttled ? FetchFailureReason::Throttled
                                                : (a.invalid || a.ok())
                                                    ? FetchFailureReason::Invalid
                                                    : FetchFailureReason::Error;
              fetched(error, reason, a.retryAfterSeconds, std::move(values), fetchTime, done);
            });
      },
      failed);
}

void RemoteSettings::fetched(const std::string& error, FetchFailureReason reason, double retryAfter,
                             std::map<std::string, nlohmann::json> values, long long fetchTimeMs,
                             const std::function<void(const FetchResult&)>& done,
                             bool signInFailed) {
  FetchResult result;
  // Success replaces the whole fetched set and leaves active_ alone. A failure touches neither map
  // nor the pending flag, so values fetched earlier can still be activated.
  if (error.empty()) {
    // Moved, not copied: a large answer's texts cost the frame no second copy.
    fetched_.clear();
    for (auto& [key, value] : values) fetched_.emplace(key, std::move(value));
    fetchedPending_ = true;
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = std::chrono::system_clock::time_point(std::chrono::milliseconds(fetchTimeMs));
  } else {
    result.failed = true;
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = reason;
    if (reason == FetchFailureReason::Throttled) {
      // Only an answer from the services moves the end time: a wait of 60 seconds sets it to now
      // plus 60 and stores it in milliseconds. A local refusal comes with -1.0; without this test
      // it would overwrite the kept time.
      if (retryAfter >= 0.0) {
        info_.throttledEndTime = std::chrono::system_clock::now() +
                                 std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                     std::chrono::duration<double>(retryAfter));
        connection_.store().setString(
            kThrottledUntilKey,
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                               info_.throttledEndTime.time_since_epoch())
                               .count()));
      }
      spdlog::warn("{}", error);
    } else if (connection_.offline()) {
      // The usual state of a game without a back end: the defaults are what it runs on.
      spdlog::info("remote settings keep their defaults: {}", error);
    } else if (signInFailed) {
      // The failed sign-in is the switch holder's error to report; here it only explains why the
      // defaults stay.
      spdlog::warn("remote settings keep their defaults: {}", error);
    } else {
      spdlog::error("remote settings fetch failed: {}", error);
    }
  }
  // Last, so that a callback that reads info() or calls activate() finds this fetch's outcome in
  // place.
  if (done) done(result);
}

void RemoteSettings::activate(std::function<void(bool)> done) {
  const bool any = fetchedPending_;
  // The fetched set replaces the active one as a whole, so a key missing from it falls back to its
  // default. A second call without a new fetch reports false and keeps the active values.
  if (any) {
    active_ = fetched_;
    fetchedPending_ = false;
  }
  connection_.later([done = std::move(done), any] {
    if (done) done(any);
  });
}

}  // namespace platform
