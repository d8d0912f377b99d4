/*
 * Answers the services' JSON requests. Control enters at handle, which checks nesting, parses the
 * body and finds the session before it picks an endpoint method; that method checks its fields and
 * then calls PostgresStore or EventStore. Wrong input travels back as a filled Reply, while a
 * store that is away throws and handle turns the exception into a status. The session cache is
 * shared by concurrent requests and has its own mutex, which is not held during a store query.
 */
#include "services/api.hpp"

#include <cstdio>

#include "protocol/wire.hpp"

namespace services {

namespace {

// A session found in the store is trusted by this process for a minute at most (and never past
// its expiry), so that a batch of events costs no query of PostgreSQL.
constexpr std::chrono::seconds kSessionCacheSeconds{60};
// At this size session() empties the whole map, so no order of age or use has to be kept.
constexpr size_t kMaxCacheEntries = 100000;
// Measured on the params as dumped again, so whitespace in the request does not count.
constexpr size_t kMaxParamsBytes = 4096;

// The string member `key` of `body`, checked with `ok`; empty with `error` set otherwise.
std::string text(const nlohmann::json& body, const std::string& key, bool (*ok)(std::string_view),
                 const char* shape, Reply& error) {
  // Callers take an empty result as failure and return `error`, so `ok` has to refuse the empty
  // string. The type is tested first because get_ref throws on a mismatch, which would turn a 400
  // into a 500.
  const auto it = body.find(key);
  if (it == body.end() || !it->is_string()) {
    error = badRequest(key, std::string("expected ") + shape);
    return {};
  }
  const std::string& s = it->get_ref<const std::string&>();
  if (!ok(s)) {
    error = badRequest(key, std::string("expected ") + shape);
    return {};
  }
  return s;
}

bool plain(std::string_view s) { return ::protocol::isPlainLine(s); }

// Two UUIDs of the usual 36 characters make 72; without their 8 dashes, 64 remain.
std::string newToken() {
  std::string t = ::protocol::newUuid() + ::protocol::newUuid();
  std::erase(t, '-');
  return t;
}

}  // namespace

// `field` is the path to the wrong part, or "(body)" when the body as a whole is refused.
Reply badRequest(const std::string& field, const std::string& why) {
  return Reply{400, {{"error", "field '" + field + "': " + why}}, 0};
}

// Both stores are held by reference and must outlive the Api.
Api::Api(PostgresStore& store, EventStore& events, ApiOptions options)
    : store_(store), events_(events), options_(options) {}

// The lock is taken twice, around the lookup and around the update, so a slow query does not hold
// up requests whose sessions are cached. Two threads that miss on the same token may both ask the
// store; the later one overwrites the entry.
std::optional<SessionRecord> Api::session(const std::string& token) {
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(cacheMutex_);
    if (const auto it = cache_.find(token); it != cache_.end()) {
      if (now < it->second.until) return it->second.session;
      // An entry past its time is dropped only when its token comes again; others stay until the
      // map is cleared.
      cache_.erase(it);
    }
  }
  std::optional<SessionRecord> s = store_.session(token);
  // A token the store does not know is not remembered, so it is looked up anew each time.
  if (s) {
    std::lock_guard lock(cacheMutex_);
    if (cache_.size() >= kMaxCacheEntries) cache_.clear();
    // `now` was read before the query, so a slow answer shortens the entry's minute instead of
    // stretching it.
    cache_[token] = {*s, now + kSessionCacheSeconds};
  }
  return s;
}

// Without a session, an unknown path answers 401; the 404 is for callers who are signed in.
Reply Api::handle(const std::string& path, const std::string& bearer, const std::string& raw) {
  try {
    // Depth-limited before it is parsed: a deep body is refused, never copied, walked or dumped.
    if (!::protocol::nestsWithin(raw))
      return badRequest("(body)", "arrays and objects nest deeper than " +
                                      std::to_string(::protocol::kMaxNesting) + " levels");
    // With `false` a syntax error yields a discarded value instead of an exception. An empty body
    // is discarded too, so endpoints that read no field still need at least {}.
    const nlohmann::json body = nlohmann::json::parse(raw, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return badRequest("(body)", "not a JSON object");
    // Has to come before the session check: a client that signs in has no token yet.
    if (path == ::protocol::kSignIn) return signIn(body);
    // A bearer of the wrong form takes neither the cache lock nor a query.
    const std::optional<SessionRecord> s =
        ::protocol::isToken(bearer) ? session(bearer) : std::nullopt;
    if (!s) return Reply{401, {{"error", "no session, or it expired: sign in again"}}, 0};
    if (path == ::protocol::kSwitches) {
      // Starts as an object so that no switches answer {} rather than null.
      nlohmann::json values = nlohmann::json::object();
      for (const auto& [name, value] : store_.switches()) values[name] = value;
      return Reply{200, {{"values", values}}, 0};
    }
    if (path == ::protocol::kSettings) {
      nlohmann::json values = nlohmann::json::object();
      for (const auto& [key, value] : store_.settings()) values[key] = value;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
      return Reply{200, {{"values", values}, {"fetchTime", ms}}, 0};
    }
    if (path == ::protocol::kEvents) return events(*s, body);
    if (path == ::protocol::kMessagingRegister) {
      // The answer carries the token the store returns, which need not be the one made here.
      return Reply{
          200, {{"token", store_.registerMessaging("msg-" + newToken(), s->installId)}}, 0};
    }
    if (path == ::protocol::kMessages) return messages(*s, body);
    if (path == ::protocol::kMessagesAck) return acknowledge(*s, body);
    if (path == ::protocol::kCrashReports) return crashReport(*s, body);
    return Reply{404, {{"error", "no such endpoint"}}, 0};
  } catch (const StoreUnavailable& e) {
    return Reply{503, {{"error", e.what()}}, 5};
  } catch (const EventsUnavailable& e) {
    return Reply{503, {{"error", e.what()}}, 5};
  } catch (const std::exception& e) {
    // The cause goes to the log; the client gets a fixed sentence.
    std::fprintf(stderr, "nutmeg-services: %s: %s\n", path.c_str(), e.what());
    return Reply{500, {{"error", "the request failed on the server"}}, 0};
  }
}

// The new session is not cached here; the first request that uses it loads it from the store.
Reply Api::signIn(const nlohmann::json& body) {
  Reply error;
  const std::string install = text(body, "installId", ::protocol::isUuid, "a UUID", error);
  if (install.empty()) return error;
  const std::string token = newToken();
  const SessionRecord s = store_.signIn(install, token, options_.sessionSeconds);
  return Reply{
      200, {{"token", token}, {"userId", s.userId}, {"expiresIn", options_.sessionSeconds}}, 0};
}

// Every event is checked before any is stored, so one wrong event refuses the whole batch.
Reply Api::events(const SessionRecord& s, const nlohmann::json& body) {
  Reply error;
  const std::string install = text(body, "installId", ::protocol::isUuid, "a UUID", error);
  if (install.empty()) return error;
  if (install != s.installId) return badRequest("installId", "not the session's install");
  const auto list = body.find("events");
  if (list == body.end() || !list->is_array() || list->empty() ||
      list->size() > ::protocol::kMaxEventsPerBatch)
    return badRequest("events", "expected an array of 1 to " +
                                    std::to_string(::protocol::kMaxEventsPerBatch) + " events");
  std::vector<EventRow> rows;
  rows.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& e = (*list)[i];
    const std::string at = "events[" + std::to_string(i) + "]";
    if (!e.is_object()) return badRequest(at, "expected an object");
    Reply bad;
    EventRow row;
    row.installId = install;
    // `bad` is dropped: text() would name the field "id", while the reply should say
    // "events[3].id".
    row.id = text(e, "id", ::protocol::isUuid, "a UUID", bad);
    if (row.id.empty()) return badRequest(at + ".id", "expected a UUID");
    row.name = text(e, "name", plain, "a name", bad);
    if (row.name.empty()) return badRequest(at + ".name", "expected a name");
    const auto params = e.find("params");
    if (params != e.end() && !params->is_object())
      return badRequest(at + ".params", "expected an object");
    row.params = params == e.end() ? "{}" : params->dump();
    if (row.params.size() > kMaxParamsBytes)
      return badRequest(at + ".params",
                        "larger than " + std::to_string(kMaxParamsBytes) + " bytes");
    const auto time = e.find("time");
    // 1.5 is refused, but a negative integer passes; EventStore writes it as 0.
    if (time == e.end() || !time->is_number_integer())
      return badRequest(at + ".time", "expected milliseconds since 1970");
    row.timeMs = time->get<long long>();
    rows.push_back(std::move(row));
  }
  // Returns once the rows are stored, so the 200 below confirms them.
  events_.insert(rows);
  return Reply{200, {{"received", rows.size()}}, 0};
}

// The install comes from the session, not from the body.
Reply Api::crashReport(const SessionRecord& s, const nlohmann::json& body) {
  Reply error;
  CrashReportRecord r;
  r.installId = s.installId;
  r.reportId = text(body, "reportId", ::protocol::isUuid, "a UUID", error);
  if (r.reportId.empty()) return error;
  r.buildId = text(body, "buildId", plain, "a build id", error);
  if (r.buildId.empty()) return error;
  const auto report = body.find("report");
  // The size is read through a reference, so a report that is too long is refused before it is
  // copied.
  if (report == body.end() || !report->is_string() ||
      report->get_ref<const std::string&>().size() > ::protocol::kMaxReportBytes)
    return badRequest("report", "expected text of at most " +
                                    std::to_string(::protocol::kMaxReportBytes) + " bytes");
  r.report = report->get<std::string>();
  // A path names the machine's folders (often the user): such a report is refused, not kept.
  if (const std::string_view path = ::protocol::firstAbsolutePath(r.report); !path.empty())
    return badRequest("report", "holds an absolute path ('" + std::string(path) +
                                    "'); frames are module + offset");
  store_.addCrashReport(r);
  return Reply{200, {{"received", true}}, 0};
}

// Asks the store on each call; a token of another install gets a 400, just like a malformed one.
std::string Api::ownMessagingToken(const SessionRecord& s, const nlohmann::json& body,
                                   Reply& error) {
  const std::string token = text(body, "token", ::protocol::isToken, "a messaging token", error);
  if (token.empty()) return {};
  if (store_.messagingInstall(token) != s.installId) {
    error = badRequest("token", "not a messaging token of this install");
    return {};
  }
  return token;
}

// Marks nothing as received itself; the client confirms through acknowledge.
Reply Api::messages(const SessionRecord& s, const nlohmann::json& body) {
  Reply error;
  const std::string token = ownMessagingToken(s, body, error);
  if (token.empty()) return error;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& m : store_.pendingMessages(token, options_.messagesPerAnswer))
    list.push_back({{"id", m.id}, {"from", m.from}, {"data", m.data}});
  return Reply{200, {{"messages", list}}, 0};
}

Reply Api::acknowledge(const SessionRecord& s, const nlohmann::json& body) {
  Reply error;
  const std::string token = ownMessagingToken(s, body, error);
  if (token.empty()) return error;
  const auto ids = body.find("ids");
  if (ids == body.end() || !ids->is_array() || ids->size() > ::protocol::kMaxAckIds)
    return badRequest("ids", "expected an array of at most " +
                                 std::to_string(::protocol::kMaxAckIds) + " message ids");
  // The ids are collected first, so one malformed id means none is acknowledged. An empty array is
  // accepted.
  std::vector<std::string> list;
  for (const auto& id : *ids) {
    if (!id.is_string() || !plain(id.get_ref<const std::string&>()))
      return badRequest("ids", "expected message ids");
    list.push_back(id.get<std::string>());
  }
  return Reply{200, {{"acknowledged", store_.acknowledge(token, list)}}, 0};
}

}  // namespace services
