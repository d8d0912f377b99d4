// Answers a hostile server, or anyone on the path of a plain http:// services link, could send:
// each is refused with a line naming the endpoint and the field, and the game goes on.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "platform/messaging.hpp"
#include "platform/remote_settings.hpp"
#include "platform/services_protocol.hpp"
#include "tests/platform/hostile_server.hpp"
#include "tests/platform/services_test_support.hpp"

namespace {

namespace protocol = platform::protocol;

// `{"messages": [{"id": "m1", "from": "x", "data": {"a": {"a": ... }}}]}`, `depth` objects deep.
std::string deepMessages(int depth) {
  // Built as text, so that the test itself needs no nested JSON value of that depth. The body, the
  // messages array and the message add three levels around the data: a depth of 200 makes 203 in
  // all, still under the limit of 256.
  std::string text = R"({"messages": [{"id": "m1", "from": "studio", "data": )";
  for (int i = 0; i < depth; ++i) text += R"({"a": )";
  text += "1";
  // One brace for each object opened in the loop; the message, the array and the body are closed
  // by the return below.
  text.append(static_cast<size_t>(depth), '}');
  return text + "}]}";
}

// `{"values": {"k0": 0, ...}, "fetchTime": 0}` with `count` values.
std::string manySettings(int count) {
  // The names must differ, because a repeated key in a JSON object would leave one entry and the
  // count checked against the limit would come out too low. A count of 2 gives "k0": 0, "k1": 1.
  std::string text = R"({"values": {)";
  for (int i = 0; i < count; ++i)
    text += (i > 0 ? ", " : "") + ("\"k" + std::to_string(i) + "\": " + std::to_string(i));
  return text + R"(}, "fetchTime": 0})";
}

// These messages carry an id and a sender but no data, and the case of 1000 expects them to be
// accepted like that.
std::string manyMessages(int count) {
  std::string text = R"({"messages": [)";
  for (int i = 0; i < count; ++i)
    text +=
        std::string(i > 0 ? ", " : "") + R"({"id": "m)" + std::to_string(i) + R"(", "from": "s"})";
  return text + "]}";
}

// What one body gives through the answer check and an endpoint's reader.
std::string readThrough(std::string_view endpoint, const std::string& body) {
  // Takes the same two steps for each endpoint: readAnswer checks the response as a whole, then
  // the endpoint's reader checks the fields. The result is the first error, or "" when both accept
  // the body. The status is fixed at 200 so that the body alone decides.
  platform::HttpResponse r;
  r.status = 200;
  r.body = body;
  const protocol::Answer a = protocol::readAnswer(endpoint, r, platform::HttpLimits{});
  // Nesting that is too deep and numbers that can't be parsed end here, which is why their errors
  // name '(body)' and not a field.
  if (!a.ok()) return a.error;
  if (endpoint == protocol::kMessages) {
    std::vector<protocol::Message> out;
    return protocol::readMessages(a.body, out);
  }
  if (endpoint == protocol::kSettings) {
    std::map<std::string, nlohmann::json> values;
    long long ms = 0;
    return protocol::readSettings(a.body, values, ms);
  }
  if (endpoint == protocol::kSignIn) {
    protocol::Session session;
    return protocol::readSession(a.body, session);
  }
  // An endpoint without a branch above falls through to the events reader, so a case for a new
  // endpoint needs a branch of its own.
  if (endpoint == protocol::kMessagesAck) return protocol::readAckReceipt(a.body);
  // A batch of five events was sent.
  const std::string error = protocol::readEventsReceipt(a.body, 5);
  // An accepted receipt gives "received 5" here instead of the empty string the other endpoints
  // give, and its case has to expect that text.
  return error.empty() ? "received 5" : error;
}

TEST(HostileAnswers, DeepNestingAndNumbersBeyondTheirRangeAreRefusedNamingTheField) {
  // An empty says means that the body must be accepted. Otherwise it is a part of the expected
  // error, so a case can leave out the endpoint or the end of the message.
  struct Case {
    const char* what;
    std::string_view endpoint;
    std::string body;
    std::string says;
  };
  const std::string tooDeep = "arrays and objects nest deeper than 256 levels";
  // Limits are tried from both sides: 1000 entries pass and 1001 don't, and fetchTime
  // 9214646399999 passes while one millisecond more is refused. Two numbers are picked to look
  // valid if cut to 64 bits: 18446744073709551621 is 2^64 + 5 and would become the batch size 5,
  // and 18446744073709555216 is 2^64 + 3600 and would become a session of 3600 seconds, inside the
  // allowed 60 to 2592000.
  const Case cases[] = {
      {"messages whose data nests 100,000 deep (600 KB)", protocol::kMessages, deepMessages(100000),
       "/v1/messaging/messages: answer field '(body)': " + tooDeep},
      {"an array nested 300 deep", protocol::kMessages,
       R"({"messages": )" + std::string(300, '[') + std::string(300, ']') + "}",
       "answer field '(body)': " + tooDeep},
      {"data within the limit", protocol::kMessages, deepMessages(200), ""},
      {"a number beyond every number type", protocol::kSettings,
       R"({"values": {}, "fetchTime": 1e999})", "answer field '(body)': number overflow"},
      {"fetchTime at the largest 64-bit integer", protocol::kSettings,
       R"({"values": {}, "fetchTime": 9223372036854775807})",
       "answer field 'fetchTime': 9223372036854775807 is not a time from 1970 to the end of "
       "2261"},
      {"fetchTime beyond the year 2261", protocol::kSettings,
       R"({"values": {}, "fetchTime": 9214646400000})", "answer field 'fetchTime'"},
      {"fetchTime at the end of the year 9999", protocol::kSettings,
       R"({"values": {}, "fetchTime": 253402300799999})", "answer field 'fetchTime'"},
      {"fetchTime at the end of the year 2261", protocol::kSettings,
       R"({"values": {}, "fetchTime": 9214646399999})", ""},
      {"fetchTime below zero", protocol::kSettings, R"({"values": {}, "fetchTime": -1})",
       "answer field 'fetchTime'"},
      {"fetchTime now", protocol::kSettings, R"({"values": {}, "fetchTime": 1798761600000})", ""},
      {"received as many as were sent", protocol::kEvents, R"({"received": 5})", "received 5"},
      // Only the batch's own size confirms it: a count beyond it, however large, is a failure
      // and the batch stays queued (the services keep each event id once).
      {"received beyond the signed range", protocol::kEvents,
       R"({"received": 18446744073709551615})",
       "answer field 'received': 18446744073709551615 of the 5 events sent are held"},
      {"received at the largest 64-bit integer", protocol::kEvents,
       R"({"received": 9223372036854775807})",
       "answer field 'received': 9223372036854775807 of the 5 events sent are held"},
      {"received 2^64 + 5, which wraps to the batch's size", protocol::kEvents,
       R"({"received": 18446744073709551621})", "answer field 'received'"},
      {"received below the smallest 64-bit integer", protocol::kEvents,
       R"({"received": -9223372036854775809})", "answer field 'received'"},
      {"1001 settings", protocol::kSettings, manySettings(1001),
       "answer field 'values': 1001 entries, more than the 1000 an answer may hold"},
      {"1000 settings", protocol::kSettings, manySettings(1000), ""},
      {"1001 messages", protocol::kMessages, manyMessages(1001),
       "answer field 'messages': 1001 entries, more than the 1000"},
      {"1000 messages", protocol::kMessages, manyMessages(1000), ""},
      {"received below zero", protocol::kEvents, R"({"received": -1})",
       "answer field 'received': -1 of the 5 events sent are held"},
      {"a session's life beyond the 64-bit range", protocol::kSignIn,
       R"({"token": "t", "userId": "u", "expiresIn": 18446744073709551615})",
       "answer field 'expiresIn': 18446744073709551615 is outside 60 to 2592000 seconds"},
      {"a session's life that wraps to an hour", protocol::kSignIn,
       R"({"token": "t", "userId": "u", "expiresIn": 18446744073709555216})",
       "answer field 'expiresIn'"},
      {"an acknowledgement count beyond the 64-bit range", protocol::kMessagesAck,
       R"({"acknowledged": 18446744073709551615})",
       "answer field 'acknowledged': 18446744073709551615 is not a count of 0 or more"},
      {"an acknowledgement count", protocol::kMessagesAck, R"({"acknowledged": 3})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string got = readThrough(c.endpoint, c.body);
    if (c.says.empty()) {
      EXPECT_EQ(got, "");
    } else {
      // A body accepted by mistake gives "", which can't contain the expected text, so it fails
      // here too.
      EXPECT_NE(got.find(c.says), std::string::npos) << got;
    }
  }
}

// A remote setting's number beyond the 64-bit range reads as the range's end, not an overflow.
TEST(HostileAnswers, RemoteNumbersBeyondTheIntegerRangeHoldAtItsEnds) {
  const long long max = std::numeric_limits<long long>::max();
  const long long min = std::numeric_limits<long long>::min();
  // 9.3e18 lies just above the largest value, about 9.22e18, and converting such a double directly
  // would be undefined behaviour in C++. 18446744073709551615 is held as an unsigned integer and
  // would turn into -1 in a plain cast. Fractions are cut toward zero, so -2.9 gives -2 and not
  // -3.
  const std::pair<nlohmann::json, long long> cases[] = {
      {1e300, max},   {-1e300, min}, {9.3e18, max}, {18446744073709551615ULL, max},
      {-9.3e18, min}, {2.9, 2},      {-2.9, -2},
  };
  for (const auto& [raw, expected] : cases) {
    SCOPED_TRACE(raw.dump());
    EXPECT_EQ(platform::RemoteValue{raw}.longValue(), expected);
  }
}

// The same deep answer from a server over HTTP: one error line, and the game plays on.
TEST(HostileAnswers, ADeepMessagesAnswerFromTheNetworkIsOneErrorNotACrash) {
  // Sign-in and registration get good answers, so that the client gets as far as asking for
  // messages and meets the deep body there.
  svctest::HostileServer server(
      {{"/v1/auth/anonymous", R"({"token": "t1", "userId": "u1", "expiresIn": 3600})"},
       {"/v1/messaging/register", R"({"token": "m1"})"},
       {"/v1/messaging/messages", deepMessages(100000)}});
  ASSERT_TRUE(server.running());
  svctest::ServicesWorld w(svctest::online(server.url()));
  montest::LogCapture log;
  int heard = 0;
  // Subscribed before registration is switched on, so a message delivered at any point of the
  // exchange would be counted.
  w.services->messaging().subscribeMessage([&](const protocol::Message&) { ++heard; });
  w.services->messaging().setTokenRegistrationOnInitEnabled(true);
  const std::string says =
      "messages not fetched: services /v1/messaging/messages: answer field '(body)': arrays and "
      "objects nest deeper than 256 levels";
  ASSERT_GE(w.runUntil([&] { return svctest::logged(log, says); }), 0);
  // The id and sender come before the deep data in the body, yet the refused answer must not
  // deliver even that much of the message.
  EXPECT_EQ(heard, 0);
  w.frames(5);
}

// An answer is parsed and its fields read on the HTTP worker; the frame only gets the result.
TEST(HostileAnswers, AnswersAreParsedAndReadOffTheMainThread) {
  svctest::HostileServer server(std::map<std::string, std::string>{
      {"/v1/remote-config/switches", R"({"values": {"A": true}})"}});
  ASSERT_TRUE(server.running());
  // Declared before the world, so that they outlive its HTTP worker.
  const std::thread::id main = std::this_thread::get_id();
  // Starts as the main thread's id, so the check at the end fails if the reader never ran as well
  // as if it ran on the main thread.
  std::thread::id readOn = main;
  // A default id belongs to no thread, so it can equal main only after the answer callback has run
  // there.
  std::thread::id answeredOn;
  bool done = false;
  std::map<std::string, bool> got;
  svctest::ServicesWorld w(svctest::online(server.url()));
  // The call takes two functions: the first fills a map from the parsed body, and the second gets
  // the outcome together with that map. Each notes the thread it runs on.
  w.services->connection().call<std::map<std::string, bool>>(
      protocol::kSwitches, nlohmann::json::object(),
      [&readOn](const nlohmann::json& body, std::map<std::string, bool>& out) {
        // Written on another thread without a lock; the test reads it only after the answer
        // callback has set done.
        readOn = std::this_thread::get_id();
        return protocol::readSwitches(body, out);
      },
      [&](const protocol::Answer& a, std::map<std::string, bool>& values) {
        answeredOn = std::this_thread::get_id();
        EXPECT_TRUE(a.ok()) << a.error;
        EXPECT_TRUE(a.body.is_null()) << "the body is freed on the worker, not in a frame";
        got = values;
        done = true;
      });
  // The frames have to be run for the answer to arrive; a negative result means that done was not
  // seen, and the thread ids would then prove nothing.
  ASSERT_GE(w.runUntil([&] { return done; }), 0);
  EXPECT_NE(readOn, main);
  EXPECT_EQ(answeredOn, main);
  EXPECT_EQ(got, (std::map<std::string, bool>{{"A", true}}));
}

}  // namespace
