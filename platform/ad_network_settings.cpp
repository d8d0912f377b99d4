/*
 * Fills the ad network settings from a JSON object or from a comma-separated `key=value` text such
 * as the environment variable's. One table ties each key name to a struct member and a check; both
 * paths look keys up there, and the member's type decides how the value is parsed. The `problem`
 * overloads judge numbers and texts, and `validateOrder` compares the latency pairs once every key
 * is in. An unknown key is an error on both paths.
 */
#include "platform/ad_network_settings.hpp"

#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <variant>
#include <vector>

#include "engine/resources/json_file.hpp"

namespace platform {

namespace {

// Selects the extra rule `problem` applies. Under `Any` a number must still be finite, and a text
// non-empty and free of control characters.
enum class Check { Any, Rate, Seconds, Amount, Region, Link };

struct Key {
  const char* name;
  // The alternative held here picks the parsing branch in both `std::visit` calls, so a new
  // setting of one of these four types needs only a table row.
  std::variant<bool AdNetworkSettings::*, double AdNetworkSettings::*,
               std::int64_t AdNetworkSettings::*, std::string AdNetworkSettings::*>
      member;
  Check check = Check::Any;
};

const std::vector<Key>& keys() {
  using S = AdNetworkSettings;
  // Built once and never changed, so the pointers `find` returns stay valid.
  static const std::vector<Key> all = {
      {"enabled", &S::enabled},
      {"initLatencyMin", &S::initLatencyMin, Check::Seconds},
      {"initLatencyMax", &S::initLatencyMax, Check::Seconds},
      {"loadLatencyMin", &S::loadLatencyMin, Check::Seconds},
      {"loadLatencyMax", &S::loadLatencyMax, Check::Seconds},
      {"fillRate", &S::fillRate, Check::Rate},
      {"initFailureRate", &S::initFailureRate, Check::Rate},
      {"loadFailureRate", &S::loadFailureRate, Check::Rate},
      {"openFailureRate", &S::openFailureRate, Check::Rate},
      {"bannerPaidMicros", &S::bannerPaidMicros},
      {"interstitialPaidMicros", &S::interstitialPaidMicros},
      {"rewardedPaidMicros", &S::rewardedPaidMicros},
      {"rewardedInterstitialPaidMicros", &S::rewardedInterstitialPaidMicros},
      {"appOpenPaidMicros", &S::appOpenPaidMicros},
      {"currency", &S::currency},
      {"rewardSeconds", &S::rewardSeconds, Check::Seconds},
      {"rewardAmount", &S::rewardAmount, Check::Amount},
      {"rewardType", &S::rewardType},
      {"clickUrl", &S::clickUrl, Check::Link},
      {"consentRegion", &S::consentRegion, Check::Region},
  };
  return all;
}

const Key* find(std::string_view name) {
  for (const Key& k : keys()) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

// Empty when the value is acceptable, else what it should have been.
std::string problem(const Key& key, double number) {
  // Must come first: NaN compares false with every bound and would pass the range checks below.
  if (!std::isfinite(number)) return "a finite number";
  if (key.check == Check::Rate && (number < 0.0 || number > 1.0)) return "a rate between 0 and 1";
  if (key.check == Check::Seconds && (number < 0.0 || number > 3600.0))
    return "seconds between 0 and 3600";
  if (key.check == Check::Amount && (number < 0.0 || number > 1e9))
    return "an amount from 0 to 1000000000";
  return {};
}

std::string problem(const Key& key, const std::string& text) {
  if (key.check == Check::Region && text != "EEA" && text != "other") return "\"EEA\" or \"other\"";
  if (key.check == Check::Link && text.rfind("https://", 0) != 0 && text.rfind("http://", 0) != 0)
    return "an http or https link";
  if (text.empty()) return "a non-empty text";
  for (const char c : text) {
    // Where `char` is signed, the bytes of non-ASCII UTF-8 are negative and would otherwise count
    // as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return "a text without control characters";
  }
  return {};
}

// Runs after all keys are in, since either half of a pair may come first. Equal bounds pass and
// give a fixed latency.
void validateOrder(const AdNetworkSettings& s,
                   const std::function<void(const std::string&)>& fail) {
  if (s.initLatencyMin > s.initLatencyMax) fail("initLatencyMin is above initLatencyMax");
  if (s.loadLatencyMin > s.loadLatencyMax) fail("loadLatencyMin is above loadLatencyMax");
}

}  // namespace

// Keys missing from the object keep their current value. `file.fail` must not return, because
// `key` is dereferenced right after the unknown-key check.
void AdNetworkSettings::read(const engine::JsonFile& file, const nlohmann::json& object,
                             const std::string& field) {
  if (!object.is_object()) file.fail(field, "expected an object");
  for (const auto& [name, value] : object.items()) {
    const std::string at = engine::JsonFile::join(field, name);
    const Key* key = find(name);
    if (key == nullptr) file.fail(at, "unknown ad network setting");
    std::visit(
        // Named capture: clang 14 (the fuzz build) cannot capture a structured binding.
        [&, &value = value](auto member) {
          using T = std::remove_reference_t<decltype(this->*member)>;
          if constexpr (std::is_same_v<T, bool>) {
            this->*member = file.boolean(value, at);
          } else if constexpr (std::is_same_v<T, std::string>) {
            std::string text = file.string(value, at);
            if (const std::string p = problem(*key, text); !p.empty())
              file.fail(at, "'" + text + "' is not " + p);
            this->*member = std::move(text);
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            if (!value.is_number_integer() || value.get<std::int64_t>() < 0)
              file.fail(at, "expected a whole number of micro-units, 0 or more");
            this->*member = value.get<std::int64_t>();
          } else {
            const double number = file.number(value, at);
            if (const std::string p = problem(*key, number); !p.empty())
              file.fail(at, "expected " + p);
            this->*member = number;
          }
        },
        key->member);
  }
  validateOrder(*this, [&](const std::string& why) { file.fail(field, why); });
}

void AdNetworkSettings::applyOverrides(std::string_view text, std::string_view source) {
  const auto fail = [&](std::string_view key, const std::string& why) {
    throw std::invalid_argument(std::string(source) + ": " + std::string(key) + ": " + why);
  };
  // Everything is parsed into a copy that replaces the settings only at the end, so an error in
  // any item leaves them all unchanged.
  AdNetworkSettings next = *this;
  size_t at = 0;
  // `<=` goes with `at = end + 1`: the last item sets `at` to size + 1, which ends the loop. In
  // "fillRate=0.5,,rewardSeconds=3" the commas at 12 and 13 enclose an empty item, which is
  // skipped, and the last item ends at 29, so `at` becomes 30.
  while (at <= text.size()) {
    const size_t end = std::min(text.find(',', at), text.size());
    const std::string_view item = text.substr(at, end - at);
    at = end + 1;
    if (item.empty()) continue;
    // Splits at the first '=', so a link value may contain more of them, but no value can contain
    // a comma.
    const size_t eq = item.find('=');
    if (eq == std::string_view::npos) fail(item, "expected key=value");
    const std::string_view name = item.substr(0, eq);
    // Copied into a string because `strtod` below needs a terminating null, which a view into the
    // text lacks.
    const std::string value(item.substr(eq + 1));
    const Key* key = find(name);
    if (key == nullptr) fail(name, "unknown ad network setting");
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(next.*member)>;
          if constexpr (std::is_same_v<T, bool>) {
            if (value != "true" && value != "false")
              fail(name, "'" + value + "' is not true or false");
            next.*member = value == "true";
          } else if constexpr (std::is_same_v<T, std::string>) {
            if (const std::string p = problem(*key, value); !p.empty())
              fail(name, "'" + value + "' is not " + p);
            next.*member = value;
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            std::int64_t n = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // Comparing `ptr` with the end rejects trailing characters: "12x" parses as 12 but
            // stops at the x. An overflowing or empty value sets `ec`.
            if (ec != std::errc() || ptr != value.data() + value.size() || n < 0)
              fail(name, "'" + value + "' is not a whole number of micro-units");
            next.*member = n;
          } else {
            char* stop = nullptr;
            const double n = std::strtod(value.c_str(), &stop);
            // An empty value needs its own test, since `strtod` then stops at the terminator as if
            // it had read a number. "inf" and "nan" do parse, and `problem` turns them away.
            if (value.empty() || *stop != '\0') fail(name, "'" + value + "' is not a number");
            if (const std::string p = problem(*key, n); !p.empty()) fail(name, "expected " + p);
            next.*member = n;
          }
        },
        key->member);
  }
  // Checks the merged result: with a current loadLatencyMax of 2, "loadLatencyMin=3" alone fails,
  // but passes together with "loadLatencyMax=4".
  validateOrder(next, [&](const std::string& why) { fail("latency", why); });
  *this = std::move(next);
}

void AdNetworkSettings::applyEnvironment() {
  const char* text = std::getenv("NUTMEG_AD_NETWORK");
  if (text == nullptr || *text == '\0') return;
  try {
    applyOverrides(text, "NUTMEG_AD_NETWORK");
  } catch (const std::invalid_argument& e) {
    // A bad variable costs only a log line, and none of its items take effect, not even the valid
    // ones.
    spdlog::error("{}; the variable is ignored", e.what());
  }
}

}  // namespace platform
