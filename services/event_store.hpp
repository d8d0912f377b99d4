#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace services {

/// The event store is unreachable or refused the rows: the batch answers 503 and stays queued on
/// the game's side, to come again.
struct EventsUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// One analytics event as the back end keeps it.
struct EventRow {
  std::string installId;
  std::string id;
  std::string name;
  /// the event's params, as JSON text
  std::string params;
  /// when the game recorded it, ms since 1970
  long long timeMs = 0;
};

/// Analytics events in ClickHouse, through its HTTP interface (INSERT ... FORMAT JSONEachRow).
/// The table is a ReplacingMergeTree ordered by (install_id, id): an event sent twice (its
/// confirmation was lost) is kept once after the parts merge, and every count reads the table
/// FINAL, so it counts each event once from the moment it is stored. Thread-safe.
///
/// Inserts are grouped: while one INSERT is under way, the batches of other requests wait, and
/// the next INSERT takes all of them (up to kMaxGroupRows rows). ClickHouse wants few large
/// inserts rather than many small ones, and each request still answers only once its rows are
/// stored, so grouping loses nothing when the server or the database is killed.
class EventStore {
 public:
  /// `url`: "http://127.0.0.1:8123"; `table`: "events" (or "db.events").
  explicit EventStore(std::string url, std::string table = "events");

  /// CREATE TABLE IF NOT EXISTS for one machine (docs/services-deploy.md has the sharded,
  /// replicated form).
  void createSchema();
  /// rows in one grouped INSERT at most
  static constexpr size_t kMaxGroupRows = 50000;

  /// Stores the rows (in an INSERT with other requests' rows): all of them or, on a failure
  /// (thrown as EventsUnavailable), none.
  void insert(const std::vector<EventRow>& rows);
  /// Events held, each id once; of one name when `name` is not empty.
  long long count(const std::string& name = "");
  /// Rows as stored, before merging: more than `count` while copies wait to be merged.
  long long storedRows();

  /// Runs one statement and returns the answer's text; throws EventsUnavailable.
  std::string query(const std::string& sql, const std::string& body = "");

 private:
  struct Waiting {
    const std::vector<EventRow>* rows;
    bool done = false;
    std::string error;
  };
  void insertNow(const std::vector<Waiting*>& group);

  std::string host_;
  int port_ = 8123;
  std::string table_;
  std::mutex mutex_;
  std::condition_variable stored_;
  std::deque<Waiting*> waiting_;
  bool inserting_ = false;
};

/// A ClickHouse string literal: quotes and backslashes escaped.
std::string clickhouseString(const std::string& s);

}  // namespace services
