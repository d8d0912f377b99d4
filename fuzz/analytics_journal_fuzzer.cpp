// The analytics journal beside the store, of any content, with its confirmed ids: the bytes up
// to a first NUL are "analytics-sent", the rest "analytics-events.jsonl". The queue is loaded, an
// event appended and everything confirmed; the next load must find nothing left, and every
// event must carry an id of its own (an older build's sequence numbers included).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz/fuzz_files.hpp"
#include "platform/analytics_queue.hpp"
#include "protocol/wire.hpp"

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
  {
    platform::AnalyticsQueue queue(folder);
    std::unordered_set<std::string> ids;
    for (const auto& e : queue.oldest(queue.size())) {
      const std::string& id = e["id"].get_ref<const std::string&>();
      if (!::protocol::isUuid(id) || !ids.insert(id).second) std::abort();  // two events as one
      (void)e.dump();
    }
    const std::string id =
        queue.append({{"name", "match_start"}, {"params", nlohmann::json::object()}});
    if (!::protocol::isUuid(id) || ids.count(id) != 0) std::abort();
    ids.insert(id);
    queue.confirm(std::vector<std::string>(ids.begin(), ids.end()));
    if (queue.size() != 0) std::abort();
  }
  platform::AnalyticsQueue again(folder);
  if (again.size() != 0) std::abort();  // confirmed events come back
  return 0;
}
