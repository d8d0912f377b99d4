/*
 * Writes analytics events to ClickHouse over HTTP and counts them. Threads calling insert queue
 * their batches under one mutex; one of them becomes leader, sends a group through insertNow and
 * query with the mutex released, then wakes the rest with the shared outcome. The HTTP clients
 * belong to each thread, so query needs no lock.
 */
#include "services/event_store.hpp"

#include <httplib.h>

#include <cstdlib>

namespace services {

namespace {

// "http://host:port" into its parts; the HTTP interface is plain HTTP on the machine or the
// cluster's own network.
void splitUrl(const std::string& url, std::string& host, int& port) {
  std::string rest = url.starts_with("http://") ? url.substr(7) : url;
  rest = rest.substr(0, rest.find('/'));
  const size_t colon = rest.rfind(':');
  host = rest.substr(0, colon);
  port = 8123;
  if (colon != std::string::npos) {
    // A port that is not a number leaves 0, which no connection reaches: the first query says so.
    port = std::atoi(rest.c_str() + colon + 1);
  }
}

}  // namespace

// The backslash is escaped as well, since one at the end of `s` would otherwise escape the closing
// quote.
std::string clickhouseString(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

EventStore::EventStore(std::string url, std::string table) : table_(std::move(table)) {
  splitUrl(url, host_, port_);
}

std::string EventStore::query(const std::string& sql, const std::string& body) {
  // One client per thread: the connection stays open between this thread's requests.
  thread_local std::map<std::string, std::unique_ptr<httplib::Client>> clients;
  const std::string key = host_ + ":" + std::to_string(port_);
  // Null on this thread's first use and again after a failed connection, so both cases build a new
  // client.
  auto& client = clients[key];
  if (!client) {
    client = std::make_unique<httplib::Client>(host_, port_);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(2, 0);
    client->set_read_timeout(10, 0);
    client->set_write_timeout(10, 0);
  }
  const std::string path = "/?query=" + httplib::detail::encode_query_param(sql);
  // An INSERT travels in the URL because its body holds the rows; other statements without a body
  // are posted as the body themselves.
  auto r = body.empty() && sql.rfind("INSERT", 0) != 0
               ? client->Post("/", sql, "text/plain")
               : client->Post(path, body, "application/x-ndjson");
  if (!r) {
    client.reset();
    throw EventsUnavailable("ClickHouse at " + key + ": " + httplib::to_string(r.error()));
  }
  if (r->status != 200)
    throw EventsUnavailable("ClickHouse at " + key + ": HTTP " + std::to_string(r->status) + ": " +
                            r->body.substr(0, 300));
  return r->body;
}

void EventStore::createSchema() {
  query("CREATE TABLE IF NOT EXISTS " + table_ +
        " (install_id String, id String, name String, params String, time_ms UInt64, "
        "received DateTime DEFAULT now()) ENGINE = ReplacingMergeTree() "
        "PARTITION BY toYYYYMM(received) ORDER BY (install_id, id)");
}

void EventStore::insert(const std::vector<EventRow>& rows) {
  if (rows.empty()) return;
  // Lives on this stack while the queue points to it, so insert must not return before `done` is
  // set.
  Waiting mine{&rows, false, {}};
  std::unique_lock lock(mutex_);
  waiting_.push_back(&mine);
  while (!mine.done) {
    if (inserting_) {
      // Also wakes when no INSERT runs: a batch the last group left out needs a new leader.
      stored_.wait(lock, [&] { return mine.done || !inserting_; });
      continue;
    }
    // This request leads the next INSERT, for itself and whoever waits behind it.
    inserting_ = true;
    std::vector<Waiting*> group;
    size_t n = 0;
    // With 30000, 15000 and 10000 rows waiting, the first two go (45000) and the third would make
    // 55000, so it waits. The empty-group test lets a batch above the limit go alone.
    while (!waiting_.empty() &&
           (group.empty() || n + waiting_.front()->rows->size() <= kMaxGroupRows)) {
      n += waiting_.front()->rows->size();
      group.push_back(waiting_.front());
      waiting_.pop_front();
    }
    lock.unlock();
    std::string error;
    try {
      insertNow(group);
    } catch (const EventsUnavailable& e) {
      error = e.what();
    }
    lock.lock();
    for (Waiting* w : group) {
      w->done = true;
      w->error = error;
    }
    inserting_ = false;
    stored_.notify_all();
  }
  if (!mine.error.empty()) throw EventsUnavailable(mine.error);
}

void EventStore::insertNow(const std::vector<Waiting*>& group) {
  std::string body;
  for (const Waiting* w : group) {
    for (const auto& r : *w->rows) {
      // The column is unsigned, so a time before 1970 is written as 0.
      body += nlohmann::json{{"install_id", r.installId},
                             {"id", r.id},
                             {"name", r.name},
                             {"params", r.params},
                             {"time_ms", r.timeMs < 0 ? 0 : r.timeMs}}
                  .dump();
      body += '\n';
    }
  }
  query("INSERT INTO " + table_ + " (install_id, id, name, params, time_ms) FORMAT JSONEachRow",
        body);
}

long long EventStore::count(const std::string& name) {
  const std::string where = name.empty() ? "" : " WHERE name = " + clickhouseString(name);
  return std::stoll(query("SELECT count() FROM " + table_ + " FINAL" + where));
}

long long EventStore::storedRows() { return std::stoll(query("SELECT count() FROM " + table_)); }

}  // namespace services
