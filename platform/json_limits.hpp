#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

/// Limits every JSON text from outside the game passes before it is parsed, walked or copied
/// (a services answer, a line of the analytics journal), and the ranges its numbers are read in.
/// A value nested deeper than the engine's kMaxJsonNesting, or a number beyond every number
/// type, is refused while parsing, so that no later copy or walk can exhaust the stack.
namespace platform::json_limits {

/// The largest count the game reads for its own events (an older build's sequence numbers and
/// confirmed count, counts of acknowledged messages):
/// 2^53 - 1, the largest integer every JSON reader holds exactly, and far from overflowing a
/// 64-bit sum.
inline constexpr long long kMaxCount = (1LL << 53) - 1;
/// The latest time from outside that the game reads: the end of the year 2261, in milliseconds
/// since 1970. The system clock counts nanoseconds in 64 bits, which end in April 2262: a later
/// time would overflow the conversion to a clock time.
inline constexpr long long kMaxTimeMs = 9214646399999LL;

/// Parses `text` as one JSON value within the nesting limit. On failure `error` says why
/// ("not JSON", "arrays and objects nest deeper than 256 levels", "number overflow ...") and
/// the result is discarded (is_discarded()).
nlohmann::json parse(std::string_view text, std::string& error);

/// True when `j` is an integer (signed or unsigned) from `low` to `high`, which is then in `out`.
bool integerIn(const nlohmann::json& j, long long low, long long high, long long& out);

}  // namespace platform::json_limits
