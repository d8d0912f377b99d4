#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.hpp"
#include "protocol/wire.hpp"

/// The game's side of the services' wire protocol (docs/services-protocol.md): the endpoints
/// and the checks every answer passes before any of it is used. A check that fails gives one
/// line naming the endpoint and the field; nothing of that answer is applied.
namespace platform::protocol {

// The paths and the shapes of ids are the back end's too (protocol/wire.hpp).
using ::protocol::kCrashReports;
using ::protocol::kEvents;
using ::protocol::kMessages;
using ::protocol::kMessagesAck;
using ::protocol::kMessagingRegister;
using ::protocol::kSettings;
using ::protocol::kSignIn;
using ::protocol::kSwitches;

/// An answer's JSON object, or why there is none.
struct Answer {
  nlohmann::json body;
  /// empty when the answer is usable
  std::string error;
  /// HTTP 429: the server asks to wait `retryAfterSeconds` before the next fetch (the body's
  /// `retryAfter`, else the header in seconds or as an HTTP date, else a minute; at most a week)
  bool throttled = false;
  double retryAfterSeconds = 0.0;
  /// HTTP 401: the kept session is no longer accepted
  bool unauthorized = false;
  /// an answer came but breaks the protocol (not JSON, too large, a wrong or missing field)
  bool invalid = false;
  bool ok() const { return error.empty(); }
};

/// Transport failures, HTTP errors, bodies that are not one JSON object.
Answer readAnswer(std::string_view endpoint, const HttpResponse& response,
                  const HttpLimits& limits);

/// "services /v1/...: answer field 'values.BannerAd': expected a boolean, got a string"
std::string fieldError(std::string_view endpoint, std::string_view field, std::string_view message);
/// The JSON type name as the error lines give it ("a string", "an object", ...).
std::string typeName(const nlohmann::json& j);

struct Session {
  std::string token;
  std::string userId;
  /// until when the token is used, milliseconds since 1970 (set by the connection)
  long long expiresAtMs = 0;
  /// seconds the services gave the token for, as the sign-in answered
  long long expiresInSeconds = 0;
};
/// Each reader returns the error line, or empty with `out` filled.
std::string readSession(const nlohmann::json& body, Session& out);
std::string readSwitches(const nlohmann::json& body, std::map<std::string, bool>& out);
/// "values" (an object of scalars) and "fetchTime" (milliseconds since 1970).
std::string readSettings(const nlohmann::json& body, std::map<std::string, nlohmann::json>& values,
                         long long& fetchTimeMs);
/// `received`: how many of the batch's `sent` events the services now hold; any other count is an
/// error (the whole batch is sent again later, and the services keep each event id once).
std::string readEventsReceipt(const nlohmann::json& body, size_t sent);
std::string readMessagingToken(const nlohmann::json& body, std::string& token);
struct Message {
  std::string id;
  std::string from;
  nlohmann::json data;
};
std::string readMessages(const nlohmann::json& body, std::vector<Message>& out);
/// `acknowledged`: an integer of 0 or more (ids the services no longer had are not an error).
std::string readAckReceipt(const nlohmann::json& body);
std::string readCrashReceipt(const nlohmann::json& body);

/// A bearer token travels in a header: printable characters of the token alphabet only.
using ::protocol::isToken;

}  // namespace platform::protocol
