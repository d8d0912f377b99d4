#pragma once

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "services/event_store.hpp"
#include "services/postgres_store.hpp"

namespace services {

/// An answer: the status and the JSON body.
struct Reply {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();
  /// seconds, sent as Retry-After when not zero (a 503 while a database is away)
  int retryAfter = 0;
};

struct ApiOptions {
  /// seconds a session lasts
  long long sessionSeconds = 86400;
  /// messages handed out in one answer
  size_t messagesPerAnswer = 100;
};

/// The services' protocol (docs/services-protocol.md) over the two stores: each request is
/// checked whole (a missing or wrongly typed field answers 400 naming it), every endpoint but
/// sign-in needs an unexpired session, and a session speaks only for its own install. A store
/// that is away answers 503 with a Retry-After, so the game keeps what it sent and comes back.
class Api {
 public:
  Api(PostgresStore& store, EventStore& events, ApiOptions options = {});

  /// `path`: the endpoint; `bearer`: the Authorization header's token (may be empty).
  Reply handle(const std::string& path, const std::string& bearer, const std::string& body);

 private:
  Reply signIn(const nlohmann::json& body);
  Reply events(const SessionRecord& s, const nlohmann::json& body);
  Reply crashReport(const SessionRecord& s, const nlohmann::json& body);
  Reply messages(const SessionRecord& s, const nlohmann::json& body);
  Reply acknowledge(const SessionRecord& s, const nlohmann::json& body);
  /// The body's messaging token when it is this session's install's; empty with `error` set.
  std::string ownMessagingToken(const SessionRecord& s, const nlohmann::json& body, Reply& error);
  /// The session of `token`, from this process's cache or the store.
  std::optional<SessionRecord> session(const std::string& token);

  PostgresStore& store_;
  EventStore& events_;
  ApiOptions options_;
  struct Cached {
    SessionRecord session;
    std::chrono::steady_clock::time_point until;
  };
  std::mutex cacheMutex_;
  std::unordered_map<std::string, Cached> cache_;
};

/// 400 naming the field: {"error": "field 'events[3].id': expected a UUID"}.
Reply badRequest(const std::string& field, const std::string& why);

}  // namespace services
