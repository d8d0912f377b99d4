#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <pqxx/connection>
#include <stdexcept>
#include <string>
#include <vector>

namespace services {

/// The store is unreachable (PostgreSQL down or restarting): the request answers 503 and the
/// client tries again later.
struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SessionRecord {
  std::string installId;
  std::string userId;
};

struct CrashReportRecord {
  std::string reportId;
  std::string installId;
  std::string buildId;
  std::string received;  // "2027-01-01 01:02:03+00"
  std::string report;
};

struct MessageRecord {
  std::string id;
  std::string from;
  nlohmann::json data;
};

/// Everything of the back end but the analytics events, in PostgreSQL: installs and their
/// sessions (a token is kept only as its SHA-256, never in the clear), the remote switches and
/// settings, messaging tokens, messages and their acknowledgements, and crash reports (each
/// report id once). Thread-safe: each call borrows a connection from a small pool; a connection
/// that broke is dropped and the next call makes a new one, so the server lives through a
/// restart of the database.
class PostgresStore {
 public:
  /// `conninfo`: libpq's "host=127.0.0.1 port=5432 dbname=nutmeg user=nutmeg". Connects lazily.
  PostgresStore(std::string conninfo, size_t connections = 8);
  ~PostgresStore();
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  /// Creates the tables that are missing (idempotent).
  void createSchema();

  /// The install's user id (made on its first sign-in) and a new session for `seconds`.
  SessionRecord signIn(const std::string& installId, const std::string& token, long long seconds);
  /// The session of a token not yet expired.
  std::optional<SessionRecord> session(const std::string& token);

  std::vector<std::pair<std::string, bool>> switches();
  void setSwitch(const std::string& name, bool value);
  std::vector<std::pair<std::string, nlohmann::json>> settings();
  void setSetting(const std::string& key, const nlohmann::json& value);

  /// The install's messaging token: `token` on its first registration, the kept one after, so
  /// that what it acknowledged stays acknowledged across launches.
  std::string registerMessaging(const std::string& token, const std::string& installId);
  /// The install a messaging token was given to.
  std::optional<std::string> messagingInstall(const std::string& token);
  /// Messages not expired and not yet acknowledged by `token`, oldest first, at most `limit`.
  std::vector<MessageRecord> pendingMessages(const std::string& token, size_t limit);
  /// Returns how many of `ids` were messages (and are now acknowledged by `token`).
  size_t acknowledge(const std::string& token, const std::vector<std::string>& ids);
  /// A message to every install for `days`; returns its id.
  std::string sendMessage(const std::string& from, const nlohmann::json& data, int days);

  /// Keeps the report unless its id is held already; true when it was new.
  bool addCrashReport(const CrashReportRecord& r);
  std::vector<CrashReportRecord> crashReports(size_t limit);

 private:
  std::unique_ptr<pqxx::connection> take();
  void give(std::unique_ptr<pqxx::connection> c);
  template <class Work>
  auto run(Work&& work);

  std::string conninfo_;
  size_t max_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
  size_t out_ = 0;
};

}  // namespace services
