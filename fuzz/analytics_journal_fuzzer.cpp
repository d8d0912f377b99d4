// The analytics journal beside the store, of any content, with its confirmed count: the bytes up
// to a first NUL are "analytics-sent", the rest "analytics-events.jsonl". The queue is loaded, an
// event appended and everything confirmed; the next load must find nothing left, and every
// sequence number must rise without overflowing.
#include <algorithm>
#include <cstdlib>

#include "fuzz/fuzz_files.hpp"
#include "platform/analytics_queue.hpp"
#include "platform/json_limits.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = fuzzing::workFolder() / "journal";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  const auto* nul = std::find(data, data + size, std::uint8_t{0});
  if (nul != data + size) {
    fuzzing::writeFile("journal/analytics-sent", data, static_cast<std::size_t>(nul - data));
    ++nul;
  } else {
    nul = data;
  }
  fuzzing::writeFile("journal/analytics-events.jsonl", nul,
                     static_cast<std::size_t>(data + size - nul));
  long long last = 0;
  {
    platform::AnalyticsQueue queue(folder);
    for (const auto& e : queue.oldest(queue.size())) {
      const long long seq = e["seq"].get<long long>();
      if (seq <= last || seq > platform::json_limits::kMaxCount) std::abort();
      last = seq;
      (void)e.dump();
    }
    last = queue.append({{"name", "match_start"}, {"params", nlohmann::json::object()}});
    if (last < 1) std::abort();
    queue.confirm(last);
    if (queue.size() != 0) std::abort();
  }
  platform::AnalyticsQueue again(folder);
  if (again.size() != 0) std::abort();  // confirmed events come back
  return 0;
}
