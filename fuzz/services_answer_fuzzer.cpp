// A services answer of any content: checked as each endpoint's answer (a 200 and a throttled
// 429), then read by every endpoint's reader. A reader that accepts a value must hold it in the
// range the game uses it in.
#include <chrono>
#include <cstdlib>

#include "platform/json_limits.hpp"
#include "platform/services_protocol.hpp"

namespace answers = platform::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::HttpResponse r;
  r.body.assign(reinterpret_cast<const char*>(data), size);
  for (const long status : {200L, 429L}) {
    r.status = status;
    const answers::Answer a = answers::readAnswer(answers::kMessages, r, platform::HttpLimits{});
    if (a.throttled && !(a.retryAfterSeconds >= 0.0 && a.retryAfterSeconds <= 7 * 86400.0))
      std::abort();  // a throttle the game would wait on for ever
    if (!a.ok()) continue;
    answers::Session session;
    if (answers::readSession(a.body, session).empty() &&
        (session.expiresInSeconds < ::protocol::kMinSessionSeconds ||
         session.expiresInSeconds > ::protocol::kMaxSessionSeconds))
      std::abort();  // a session life the expiry arithmetic was not made for
    std::map<std::string, bool> switches;
    (void)answers::readSwitches(a.body, switches);
    std::map<std::string, nlohmann::json> values;
    long long fetchTime = 0;
    if (answers::readSettings(a.body, values, fetchTime).empty()) {
      // The game turns it into a clock time: it must not overflow doing so.
      const auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(fetchTime));
      if (t.time_since_epoch().count() < 0) std::abort();
    }
    // A receipt is only ever accepted for the whole batch: the reader takes no other count.
    (void)answers::readEventsReceipt(a.body, 100);
    (void)answers::readAckReceipt(a.body);
    std::string token;
    (void)answers::readMessagingToken(a.body, token);
    std::vector<answers::Message> messages;
    if (answers::readMessages(a.body, messages).empty()) {
      for (const auto& m : messages) (void)m.data.dump();
    }
    (void)answers::readCrashReceipt(a.body);
  }
  return 0;
}
