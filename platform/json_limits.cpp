/*
 * Parses JSON text into a value, or a discarded one plus a reason, and reads its integers within a
 * caller's range.
 */
#include "platform/json_limits.hpp"

#include "engine/resources/json_nesting.hpp"

namespace platform::json_limits {

nlohmann::json parse(std::string_view text, std::string& error) {
  try {
    return engine::parseJsonText(text);
  } catch (const engine::JsonLimitError& e) {
    error = e.what();
  } catch (const nlohmann::json::exception&) {
    error = "not JSON";
  }
  return nlohmann::json(nlohmann::json::value_t::discarded);
}

bool integerIn(const nlohmann::json& j, long long low, long long high, long long& out) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    // `high < 0` must be tested first: cast to unsigned, -1 would become 2^64 - 1 and admit every
    // value. Past the second test `u` fits a signed 64-bit integer.
    if (high < 0 || u > static_cast<std::uint64_t>(high) || static_cast<long long>(u) < low)
      return false;
    out = static_cast<long long>(u);
    return true;
  }
  if (!j.is_number_integer()) return false;
  const auto n = j.get<std::int64_t>();
  if (n < low || n > high) return false;
  out = n;
  return true;
}

}  // namespace platform::json_limits
