#include "platform/services_protocol.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/json_limits.hpp"

namespace platform::protocol {

namespace {

using ::protocol::isPlainLine;
using ::protocol::kMaxName;
// The game has a handful of switches and settings, and reads a few messages at a time; an
// answer with more is not one of its services', and would only cost the frame that applies it.
constexpr size_t kMaxValues = 1000;
constexpr size_t kMaxMessages = 1000;

std::string tooMany(std::string_view endpoint, std::string_view field, size_t count, size_t most) {
  return fieldError(endpoint, field,
                    std::to_string(count) + " entries, more than the " + std::to_string(most) +
                        " an answer may hold");
}

// The field's member, or the error line when it is missing.
const nlohmann::json* member(std::string_view endpoint, const nlohmann::json& body,
                             std::string_view key, std::string& error) {
  // The returned pointer leads into `body` and is good only while that object lives unchanged. A
  // member holding JSON null counts as present here and is turned away later by the reader's type
  // check.
  const auto it = body.find(key);
  if (it == body.end()) {
    error = fieldError(endpoint, key, "missing");
    return nullptr;
  }
  return &*it;
}

std::string wrongType(std::string_view endpoint, std::string_view field, const char* expected,
                      const nlohmann::json& got) {
  return fieldError(endpoint, field,
                    std::string("expected ") + expected + ", got " + typeName(got));
}

// "5", "0.5", "120": seconds as a person writes them.
std::string seconds(double s) {
  // Default stream formatting keeps six significant digits and drops trailing zeros, so 120.0
  // gives "120" where std::to_string would give "120.000000". The longest retry wait, 604800,
  // still fits without an exponent.
  std::ostringstream out;
  out << s;
  return out.str();
}

}  // namespace

std::string fieldError(std::string_view endpoint, std::string_view field,
                       std::string_view message) {
  return "services " + std::string(endpoint) + ": answer field '" + std::string(field) +
         "': " + std::string(message);
}

std::string typeName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    // Reached by binary values and by the discarded value that a failed non-throwing parse
    // returns.
    default:
      return "something else";
  }
}

Answer readAnswer(std::string_view endpoint, const HttpResponse& r, const HttpLimits& limits) {
  Answer a;
  const std::string at = "services " + std::string(endpoint) + ": ";
  switch (r.failure) {
    case HttpFailure::None:
      break;
    case HttpFailure::TimedOut:
      a.error = at + "no answer within " + seconds(limits.timeoutSeconds) +
                " s (timed out: " + r.error + ")";
      return a;
    case HttpFailure::TooLarge:
      a.invalid = true;
      a.error = fieldError(endpoint, "(body)",
                           "larger than " + std::to_string(limits.maxResponseBytes) + " bytes");
      return a;
    case HttpFailure::TooManyRedirects:
      a.error =
          at + "more than " + std::to_string(limits.maxRedirects) + " redirects (a redirect loop?)";
      return a;
    case HttpFailure::Connection:
      a.error = at + "no connection (" + r.error + ")";
      return a;
  }
  // Depth-limited before anything walks or copies it: a deep answer is refused, not followed.
  std::string parseError;
  nlohmann::json body = json_limits::parse(r.body, parseError);
  if (r.status == 429) {
    a.throttled = true;
    // The body's number first, then the header (seconds or an HTTP date), then a minute; a wait
    // over a week is cut to a week, so that a server's mistake never silences the client longer.
    std::optional<double> wait;
    if (body.is_object() && body.contains("retryAfter") && body["retryAfter"].is_number())
      wait = ::protocol::clampRetryAfter(body["retryAfter"].get<double>());
    if (!wait && !r.retryAfter.empty())
      wait = ::protocol::retryAfterSeconds(r.retryAfter, std::chrono::system_clock::now());
    a.retryAfterSeconds = wait.value_or(::protocol::kDefaultRetryAfterSeconds);
    a.error = at + "throttled for " + seconds(a.retryAfterSeconds) + " s";
    return a;
  }
  if (r.status == 401) a.unauthorized = true;
  if (r.status < 200 || r.status > 299) {
    a.error = at + "HTTP " + std::to_string(r.status);
    return a;
  }
  if (body.is_discarded()) {
    a.invalid = true;
    a.error = fieldError(endpoint, "(body)", parseError);
    return a;
  }
  if (!body.is_object()) {
    a.invalid = true;
    a.error = wrongType(endpoint, "(body)", "an object", body);
    return a;
  }
  a.body = std::move(body);
  return a;
}

std::string readSession(const nlohmann::json& body, Session& out) {
  std::string error;
  const nlohmann::json* token = member(kSignIn, body, "token", error);
  if (token == nullptr) return error;
  if (!token->is_string()) return wrongType(kSignIn, "token", "a string", *token);
  if (!isToken(token->get_ref<const std::string&>()))
    return fieldError(kSignIn, "token", "not a token (letters, digits and -._~+/= only)");
  const nlohmann::json* user = member(kSignIn, body, "userId", error);
  if (user == nullptr) return error;
  if (!user->is_string()) return wrongType(kSignIn, "userId", "a string", *user);
  if (!isPlainLine(user->get_ref<const std::string&>(), kMaxName))
    return fieldError(kSignIn, "userId", "empty, too long or holding control characters");
  const nlohmann::json* expires = member(kSignIn, body, "expiresIn", error);
  if (expires == nullptr) return error;
  if (!expires->is_number_integer())
    return wrongType(kSignIn, "expiresIn", "seconds (an integer)", *expires);
  long long seconds = 0;
  if (!json_limits::integerIn(*expires, ::protocol::kMinSessionSeconds,
                              ::protocol::kMaxSessionSeconds, seconds))
    return fieldError(kSignIn, "expiresIn",
                      expires->dump() + " is outside " +
                          std::to_string(::protocol::kMinSessionSeconds) + " to " +
                          std::to_string(::protocol::kMaxSessionSeconds) + " seconds");
  out.token = token->get<std::string>();
  out.userId = user->get<std::string>();
  out.expiresInSeconds = seconds;
  return {};
}

std::string readSwitches(const nlohmann::json& body, std::map<std::string, bool>& out) {
  std::string error;
  const nlohmann::json* values = member(kSwitches, body, "values", error);
  if (values == nullptr) return error;
  if (!values->is_object()) return wrongType(kSwitches, "values", "an object", *values);
  if (values->size() > kMaxValues) return tooMany(kSwitches, "values", values->size(), kMaxValues);
  std::map<std::string, bool> read;
  for (const auto& [key, value] : values->items()) {
    const std::string field = "values." + key;
    if (!isPlainLine(key, kMaxName)) return fieldError(kSwitches, field, "not a key name");
    if (!value.is_boolean()) return wrongType(kSwitches, field, "a boolean", value);
    read[key] = value.get<bool>();
  }
  out = std::move(read);
  return {};
}

std::string readSettings(const nlohmann::json& body, std::map<std::string, nlohmann::json>& values,
                         long long& fetchTimeMs) {
  std::string error;
  const nlohmann::json* v = member(kSettings, body, "values", error);
  if (v == nullptr) return error;
  if (!v->is_object()) return wrongType(kSettings, "values", "an object", *v);
  if (v->size() > kMaxValues) return tooMany(kSettings, "values", v->size(), kMaxValues);
  std::map<std::string, nlohmann::json> read;
  for (const auto& [key, value] : v->items()) {
    const std::string field = "values." + key;
    if (!isPlainLine(key, kMaxName)) return fieldError(kSettings, field, "not a key name");
    if (!value.is_primitive() || value.is_null())
      return wrongType(kSettings, field, "a boolean, number or string", value);
    read[key] = value;
  }
  const nlohmann::json* t = member(kSettings, body, "fetchTime", error);
  if (t == nullptr) return error;
  long long ms = 0;
  if (!t->is_number_integer())
    return wrongType(kSettings, "fetchTime", "milliseconds since 1970 (an integer)", *t);
  if (!json_limits::integerIn(*t, 0, json_limits::kMaxTimeMs, ms))
    return fieldError(kSettings, "fetchTime",
                      t->dump() + " is not a time from 1970 to the end of 2261 in milliseconds");
  values = std::move(read);
  fetchTimeMs = ms;
  return {};
}

std::string readEventsReceipt(const nlohmann::json& body, size_t sent) {
  std::string error;
  const nlohmann::json* r = member(kEvents, body, "received", error);
  if (r == nullptr) return error;
  if (!r->is_number_integer()) return wrongType(kEvents, "received", "an integer", *r);
  // Read within the range of counts, whatever its sign or size: anything but the batch's size
  // (also a count beyond the 64-bit range) leaves the batch queued.
  long long n = -1;
  if (!json_limits::integerIn(*r, 0, json_limits::kMaxCount, n) ||
      n != static_cast<long long>(sent))
    return fieldError(kEvents, "received",
                      r->dump() + " of the " + std::to_string(sent) +
                          " events sent are held; the batch stays queued");
  return {};
}

std::string readMessagingToken(const nlohmann::json& body, std::string& token) {
  std::string error;
  const nlohmann::json* t = member(kMessagingRegister, body, "token", error);
  if (t == nullptr) return error;
  if (!t->is_string()) return wrongType(kMessagingRegister, "token", "a string", *t);
  if (!isToken(t->get_ref<const std::string&>()))
    return fieldError(kMessagingRegister, "token",
                      "not a token (letters, digits and -._~+/= only)");
  token = t->get<std::string>();
  return {};
}

std::string readMessages(const nlohmann::json& body, std::vector<Message>& out) {
  std::string error;
  const nlohmann::json* list = member(kMessages, body, "messages", error);
  if (list == nullptr) return error;
  if (!list->is_array()) return wrongType(kMessages, "messages", "an array", *list);
  if (list->size() > kMaxMessages)
    return tooMany(kMessages, "messages", list->size(), kMaxMessages);
  std::vector<Message> read;
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& m = (*list)[i];
    const std::string field = "messages[" + std::to_string(i) + "]";
    if (!m.is_object()) return wrongType(kMessages, field, "an object", m);
    const auto id = m.find("id");
    if (id == m.end()) return fieldError(kMessages, field + ".id", "missing");
    if (!id->is_string()) return wrongType(kMessages, field + ".id", "a string", *id);
    if (!isPlainLine(id->get_ref<const std::string&>(), kMaxName))
      return fieldError(kMessages, field + ".id", "empty, too long or holding control characters");
    const auto from = m.find("from");
    if (from == m.end()) return fieldError(kMessages, field + ".from", "missing");
    if (!from->is_string()) return wrongType(kMessages, field + ".from", "a string", *from);
    if (!isPlainLine(from->get_ref<const std::string&>(), kMaxName))
      return fieldError(kMessages, field + ".from",
                        "empty, too long or holding control characters");
    Message msg{id->get<std::string>(), from->get<std::string>(), nlohmann::json::object()};
    if (const auto data = m.find("data"); data != m.end()) {
      if (!data->is_object()) return wrongType(kMessages, field + ".data", "an object", *data);
      msg.data = *data;
    }
    read.push_back(std::move(msg));
  }
  out = std::move(read);
  return {};
}

std::string readAckReceipt(const nlohmann::json& body) {
  std::string error;
  const nlohmann::json* n = member(kMessagesAck, body, "acknowledged", error);
  if (n == nullptr) return error;
  if (!n->is_number_integer())
    return wrongType(kMessagesAck, "acknowledged", "an integer of 0 or more", *n);
  long long count = 0;
  if (!json_limits::integerIn(*n, 0, json_limits::kMaxCount, count))
    return fieldError(kMessagesAck, "acknowledged", n->dump() + " is not a count of 0 or more");
  return {};
}

std::string readCrashReceipt(const nlohmann::json& body) {
  std::string error;
  const nlohmann::json* r = member(kCrashReports, body, "received", error);
  if (r == nullptr) return error;
  if (!r->is_boolean()) return wrongType(kCrashReports, "received", "a boolean", *r);
  // A well-formed "no" is treated as an error as well, so an empty result means the report was
  // accepted.
  if (!r->get<bool>())
    return fieldError(kCrashReports, "received", "false: the report was refused");
  return {};
}

}  // namespace platform::protocol
