/*
 * Stores installs, sessions, switches, settings, messages and crash reports in PostgreSQL, with
 * each query method running as one transaction. A method hands its SQL to run() as a lambda; run()
 * borrows a connection through take(), commits once the lambda returns, and passes the connection
 * or its slot to give() on success and failure alike. mutex_ guards idle_ and out_, and freed_
 * wakes a caller waiting for a slot. The query methods expect the tables to exist, so
 * createSchema() has to come first on a new database.
 */
#include "services/postgres_store.hpp"

#include <pqxx/pqxx>

#include "protocol/wire.hpp"

namespace services {

namespace {

// Referenced tables come first: installs before sessions, messages before message_acks. IF NOT
// EXISTS leaves a present table as it is, so a column changed here does not reach an existing
// database. The ON CONFLICT targets below depend on these keys; without UNIQUE on
// messaging_tokens.install_id, the insert in registerMessaging() would be an error.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS installs (
  install_id text PRIMARY KEY,
  user_id text NOT NULL,
  first_seen timestamptz NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS sessions (
  token_hash bytea PRIMARY KEY,
  install_id text NOT NULL REFERENCES installs(install_id),
  expires_at timestamptz NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions (expires_at);
CREATE TABLE IF NOT EXISTS switches (
  name text PRIMARY KEY,
  value boolean NOT NULL,
  changed timestamptz NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS settings (
  key text PRIMARY KEY,
  value jsonb NOT NULL,
  changed timestamptz NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS messaging_tokens (
  token text PRIMARY KEY,
  install_id text NOT NULL UNIQUE,
  created timestamptz NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS messages (
  id text PRIMARY KEY,
  sender text NOT NULL,
  data jsonb NOT NULL,
  created timestamptz NOT NULL DEFAULT now(),
  expires timestamptz NOT NULL);
CREATE TABLE IF NOT EXISTS message_acks (
  token text NOT NULL,
  message_id text NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
  PRIMARY KEY (token, message_id));
CREATE TABLE IF NOT EXISTS crash_reports (
  report_id uuid PRIMARY KEY,
  install_id text NOT NULL,
  build_id text NOT NULL,
  report text NOT NULL,
  received timestamptz NOT NULL DEFAULT now());
)sql";

}  // namespace

// A count of 0 becomes 1, because with max_ at 0 the wait in take() could never end.
PostgresStore::PostgresStore(std::string conninfo, size_t connections)
    : conninfo_(std::move(conninfo)), max_(connections == 0 ? 1 : connections) {}

// No call may still be running here, as it would give its connection back to a destroyed pool.
PostgresStore::~PostgresStore() = default;

// Idle and lent connections together never exceed max_, since a new one is made only when idle_ is
// empty and out_ is below max_. Each successful take() needs exactly one give(), or the count in
// out_ goes wrong.
std::unique_ptr<pqxx::connection> PostgresStore::take() {
  {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !idle_.empty() || out_ < max_; });
    // Counted under the lock, so the slow connecting below can happen outside it without other
    // callers passing max_. With max_ 8 and out_ 7, this caller makes it 8 and the next one waits.
    ++out_;
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  try {
    return std::make_unique<pqxx::connection>(conninfo_);
  } catch (const std::exception& e) {
    // Hands back the slot counted above; otherwise max_ failed attempts would leave every later
    // caller waiting.
    give(nullptr);
    throw StoreUnavailable(std::string("PostgreSQL: ") + e.what());
  }
}

// A null or closed connection frees its slot without entering idle_, so a later take() opens a new
// one in its place.
void PostgresStore::give(std::unique_ptr<pqxx::connection> c) {
  {
    std::lock_guard lock(mutex_);
    --out_;
    if (c && c->is_open()) idle_.push_back(std::move(c));
  }
  // One return frees one slot, so waking one waiter is enough.
  freed_.notify_one();
}

// The return type is deduced, so this definition has to stand above its callers. The work must
// return a value, because result holds it across the commit; lambdas with nothing to report return
// 0.
template <class Work>
auto PostgresStore::run(Work&& work) {
  // Kept outside the try: when take() throws, it has already returned its slot, and the handlers
  // below would return it a second time.
  std::unique_ptr<pqxx::connection> c = take();
  try {
    pqxx::work tx(*c);
    auto result = work(tx);
    tx.commit();
    give(std::move(c));
    return result;
  } catch (const pqxx::broken_connection& e) {
    // Dropped: the next call connects afresh (the database may be back by then).
    give(nullptr);
    throw StoreUnavailable(std::string("PostgreSQL: ") + e.what());
  } catch (...) {
    // tx is destroyed before this handler runs, which rolls back uncommitted work, so after an SQL
    // or JSON error the connection can serve the next call.
    give(std::move(c));
    throw;
  }
}

void PostgresStore::createSchema() {
  run([](pqxx::work& tx) {
    tx.exec(kSchema);
    return 0;
  });
}

// The insert does nothing for a known install, so the user id is read back instead of using the
// one just made. The first sign-in's id wins, even when two arrive together.
SessionRecord PostgresStore::signIn(const std::string& installId, const std::string& token,
                                    long long seconds) {
  return run([&](pqxx::work& tx) {
    tx.exec_params(
        "INSERT INTO installs (install_id, user_id) VALUES ($1, $2) ON CONFLICT DO NOTHING",
        installId, "user-" + ::protocol::newUuid().substr(0, 13));
    const pqxx::row user =
        tx.exec_params1("SELECT user_id FROM installs WHERE install_id = $1", installId);
    // session() repeats this hash expression; if the two differed, no token would be found.
    // make_interval takes its seconds as double precision, hence the cast.
    tx.exec_params(
        "INSERT INTO sessions (token_hash, install_id, expires_at) "
        "VALUES (sha256(convert_to($1, 'UTF8')), $2, now() + make_interval(secs => $3))",
        token, installId, static_cast<double>(seconds));
    // Expired sessions of every install go a few at a time, so the table never grows for good.
    tx.exec(
        "DELETE FROM sessions WHERE ctid IN (SELECT ctid FROM sessions WHERE expires_at < now() "
        "LIMIT 100)");
    return SessionRecord{installId, user[0].as<std::string>()};
  });
}

std::optional<SessionRecord> PostgresStore::session(const std::string& token) {
  return run([&](pqxx::work& tx) -> std::optional<SessionRecord> {
    const pqxx::result r = tx.exec_params(
        "SELECT s.install_id, i.user_id FROM sessions s JOIN installs i USING (install_id) "
        "WHERE s.token_hash = sha256(convert_to($1, 'UTF8')) AND s.expires_at > now()",
        token);
    // An unknown token and an expired one give the same answer. The comparison is strict, so a
    // session is over at the very moment of expires_at.
    if (r.empty()) return std::nullopt;
    return SessionRecord{r[0][0].as<std::string>(), r[0][1].as<std::string>()};
  });
}

std::vector<std::pair<std::string, bool>> PostgresStore::switches() {
  return run([](pqxx::work& tx) {
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& row : tx.exec("SELECT name, value FROM switches ORDER BY name"))
      out.emplace_back(row[0].as<std::string>(), row[1].as<bool>());
    return out;
  });
}

// Inserting and overwriting are one statement, so two callers setting a new name at once do not
// collide. changed moves even when the value stays the same.
void PostgresStore::setSwitch(const std::string& name, bool value) {
  run([&](pqxx::work& tx) {
    tx.exec_params(
        "INSERT INTO switches (name, value) VALUES ($1, $2) ON CONFLICT (name) DO UPDATE SET "
        "value = EXCLUDED.value, changed = now()",
        name, value);
    return 0;
  });
}

std::vector<std::pair<std::string, nlohmann::json>> PostgresStore::settings() {
  return run([](pqxx::work& tx) {
    std::vector<std::pair<std::string, nlohmann::json>> out;
    for (const auto& row : tx.exec("SELECT key, value::text FROM settings ORDER BY key"))
      out.emplace_back(row[0].as<std::string>(), nlohmann::json::parse(row[1].as<std::string>()));
    return out;
  });
}

void PostgresStore::setSetting(const std::string& key, const nlohmann::json& value) {
  run([&](pqxx::work& tx) {
    // dump() keeps the quotes of a JSON string, which the jsonb cast needs to parse it again.
    tx.exec_params(
        "INSERT INTO settings (key, value) VALUES ($1, $2::jsonb) ON CONFLICT (key) DO UPDATE "
        "SET value = EXCLUDED.value, changed = now()",
        key, value.dump());
    return 0;
  });
}

std::string PostgresStore::registerMessaging(const std::string& token,
                                             const std::string& installId) {
  return run([&](pqxx::work& tx) {
    // If an install registers T1 and later T2, the second insert does nothing and the select
    // returns T1. Only a conflict on install_id is absorbed: a token already held by another
    // install violates the primary key and throws.
    tx.exec_params(
        "INSERT INTO messaging_tokens (token, install_id) VALUES ($1, $2) ON CONFLICT (install_id) "
        "DO NOTHING",
        token, installId);
    return tx.exec_params1("SELECT token FROM messaging_tokens WHERE install_id = $1", installId)[0]
        .as<std::string>();
  });
}

std::optional<std::string> PostgresStore::messagingInstall(const std::string& token) {
  return run([&](pqxx::work& tx) -> std::optional<std::string> {
    const pqxx::result r =
        tx.exec_params("SELECT install_id FROM messaging_tokens WHERE token = $1", token);
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
  });
}

std::vector<MessageRecord> PostgresStore::pendingMessages(const std::string& token, size_t limit) {
  return run([&](pqxx::work& tx) {
    std::vector<MessageRecord> out;
    // The id breaks ties between messages created at the same moment, which keeps the order, and
    // so the cut made by the limit, the same from call to call.
    const pqxx::result r = tx.exec_params(
        "SELECT m.id, m.sender, m.data::text FROM messages m WHERE m.expires > now() AND NOT "
        "EXISTS (SELECT 1 FROM message_acks a WHERE a.token = $1 AND a.message_id = m.id) "
        "ORDER BY m.created, m.id LIMIT $2",
        token, static_cast<long long>(limit));
    for (const auto& row : r)
      out.push_back({row[0].as<std::string>(), row[1].as<std::string>(),
                     nlohmann::json::parse(row[2].as<std::string>())});
    return out;
  });
}

size_t PostgresStore::acknowledge(const std::string& token, const std::vector<std::string>& ids) {
  return run([&](pqxx::work& tx) {
    size_t n = 0;
    for (const auto& id : ids) {
      // Selecting the id from messages inserts nothing for an unknown one, where a plain insert
      // would break the foreign key and undo the whole batch.
      tx.exec_params(
          "INSERT INTO message_acks (token, message_id) SELECT $1, id FROM messages WHERE id = $2 "
          "ON CONFLICT DO NOTHING",
          token, id);
      // Counted by a separate lookup, because the insert affects no row when the message was
      // acknowledged before. With a known id a and an unknown id x, the list a, a, x gives 2.
      n += tx.exec_params("SELECT 1 FROM messages WHERE id = $1", id).empty() ? 0 : 1;
    }
    return n;
  });
}

std::string PostgresStore::sendMessage(const std::string& from, const nlohmann::json& data,
                                       int days) {
  const std::string id = ::protocol::newUuid();
  run([&](pqxx::work& tx) {
    // With days at 0 or below, the message has expired by the time pendingMessages() could look
    // for it.
    tx.exec_params(
        "INSERT INTO messages (id, sender, data, expires) VALUES ($1, $2, $3::jsonb, now() + "
        "make_interval(days => $4))",
        id, from, data.dump(), days);
    return 0;
  });
  return id;
}

bool PostgresStore::addCrashReport(const CrashReportRecord& r) {
  return run([&](pqxx::work& tx) {
    // The received field of the record is not used; the database fills in its own time. An id that
    // is not a valid UUID fails the cast and throws.
    const pqxx::result done = tx.exec_params(
        "INSERT INTO crash_reports (report_id, install_id, build_id, report) VALUES ($1::uuid, "
        "$2, $3, $4) ON CONFLICT (report_id) DO NOTHING",
        r.reportId, r.installId, r.buildId, r.report);
    // A duplicate id affects 0 rows, so false means the first report was kept unchanged.
    return done.affected_rows() == 1;
  });
}

std::vector<CrashReportRecord> PostgresStore::crashReports(size_t limit) {
  return run([&](pqxx::work& tx) {
    std::vector<CrashReportRecord> out;
    // The columns follow the field order of CrashReportRecord, which the brace initialisation
    // below relies on. The time is converted to UTC before formatting, whatever the session's time
    // zone, and reads like "2027-01-01 01:02:03 UTC".
    const pqxx::result r = tx.exec_params(
        "SELECT report_id::text, install_id, build_id, to_char(received AT TIME ZONE 'UTC', "
        "'YYYY-MM-DD HH24:MI:SS'), report FROM crash_reports ORDER BY received DESC LIMIT $1",
        static_cast<long long>(limit));
    for (const auto& row : r)
      out.push_back({row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(),
                     row[3].as<std::string>() + " UTC", row[4].as<std::string>()});
    return out;
  });
}

}  // namespace services
