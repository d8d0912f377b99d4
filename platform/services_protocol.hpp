#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.hpp"

/// The game's side of the services' wire protocol (docs/services-protocol.md): the endpoints
/// and the checks every answer passes before any of it is used. A check that fails gives one
/// line naming the endpoint and the field; nothing of that answer is applied.
namespace platform::protocol {

inline constexpr std::string_view kSignIn = "/v1/auth/anonymous";
inline constexpr std::string_view kSwitches = "/v1/remote-config/switches";
inline constexpr std::string_view kSettings = "/v1/remote-settings/fetch";
inline constexpr std::string_view kEvents = "/v1/analytics/events";
inline constexpr std::string_view kMessagingRegister = "/v1/messaging/register";
inline constexpr std::string_view kMessages = "/v1/messaging/messages";
inline constexpr std::string_view kCrashReports = "/v1/crash-reports";

/// An answer's JSON object, or why there is none.
struct Answer {
  nlohmann::json body;
  /// empty when the answer is usable
  std::string error;
  /// HTTP 429: the server asks to wait `retryAfterSeconds` before the next fetch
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
};
/// Each reader returns the error line, or empty with `out` filled.
std::string readSession(const nlohmann::json& body, Session& out);
std::string readSwitches(const nlohmann::json& body, std::map<std::string, bool>& out);
/// "values" (an object of scalars) and "fetchTime" (milliseconds since 1970).
std::string readSettings(const nlohmann::json& body, std::map<std::string, nlohmann::json>& values,
                         long long& fetchTimeMs);
/// `received`: the highest sequence number the services hold, at most `lastSent`.
std::string readEventsReceipt(const nlohmann::json& body, long long lastSent, long long& received);
std::string readMessagingToken(const nlohmann::json& body, std::string& token);
struct Message {
  std::string from;
  nlohmann::json data;
};
std::string readMessages(const nlohmann::json& body, std::vector<Message>& out);
std::string readCrashReceipt(const nlohmann::json& body);

/// A bearer token travels in a header: printable characters of the token alphabet only.
bool isToken(std::string_view s);

}  // namespace platform::protocol
