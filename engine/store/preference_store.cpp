#include "engine/store/preference_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/private_folder.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

constexpr int kLayoutVersion = 1;
// Another running copy of the game may hold the file for a moment; waiting a little is better
// than giving up on the write.
constexpr int kBusyTimeoutMs = 2000;

// The CHECK constraints keep every row readable as exactly one typed value, also for a user who
// edits the file with the sqlite3 shell.
constexpr const char* kCreateLayout = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS prefs (
  key TEXT PRIMARY KEY NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('int', 'string')),
  int_value INTEGER CHECK (int_value BETWEEN -2147483648 AND 2147483647),
  string_value TEXT,
  CHECK ((type = 'int' AND typeof(int_value) = 'integer' AND string_value IS NULL) OR
         (type = 'string' AND typeof(string_value) = 'text' AND int_value IS NULL))
);
PRAGMA user_version = 1;
COMMIT;
)sql";

// The WHERE clause makes rewriting an unchanged value a no-op that touches no page, so a caller
// that stores the same value every frame costs no disk writes.
constexpr const char* kUpsert = R"sql(
INSERT INTO prefs (key, type, int_value, string_value) VALUES (?1, ?2, ?3, ?4)
ON CONFLICT (key) DO UPDATE SET
  type = excluded.type, int_value = excluded.int_value, string_value = excluded.string_value
WHERE prefs.type IS NOT excluded.type OR prefs.int_value IS NOT excluded.int_value
   OR prefs.string_value IS NOT excluded.string_value
)sql";

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Leaves a prepared statement ready for its next use whichever way the caller returns.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// A null pointer would bind SQL NULL, so an empty key or value needs a real address.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                             SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text == nullptr
             ? std::string()
             : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Renames without ever replacing an existing file, so an earlier moved-aside copy survives.
int renameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
  fs::path out = file;
  out += suffix;
  return out;
}

bool present(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

// Moves a damaged file to the first free `<file>.corrupt-<N>` together with its journal files,
// or moves nothing: a journal left beside a fresh file would be replayed into it, and nothing is
// ever deleted. The companions go first, so that a failure leaves every name as it was.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
  const char* const companions[] = {"-wal", "-journal", "-shm"};
  for (int n = 1; n < std::numeric_limits<int>::max(); ++n) {
    const fs::path target = withSuffix(file, ".corrupt-" + std::to_string(n));
    const bool taken = present(target) ||
                       std::any_of(std::begin(companions), std::end(companions),
                                   [&](const char* c) { return present(withSuffix(target, c)); });
    if (taken) continue;
    std::vector<const char*> moved;
    int err = 0;
    for (const char* companion : companions) {
      if (!present(withSuffix(file, companion))) continue;
      err = renameNoReplace(withSuffix(file, companion), withSuffix(target, companion));
      if (err != 0) break;
      moved.push_back(companion);
    }
    if (err == 0) err = renameNoReplace(file, target);
    if (err == 0) return target;
    for (const char* companion : moved)
      renameNoReplace(withSuffix(target, companion), withSuffix(file, companion));
    if (err == EEXIST) continue;  // taken in the meantime
    error = std::strerror(err);
    return std::nullopt;
  }
  error = "no free name";
  return std::nullopt;
}

// `file:` URI of a path, for the read-only opening modes.
std::string fileUri(const fs::path& file, const char* query) {
  std::string uri = "file:";
  for (const unsigned char c : fs::absolute(file).string()) {
    if (std::isalnum(c) || std::strchr("/-_.~", c) != nullptr) {
      uri += static_cast<char>(c);
    } else {
      static const char* const hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?" + query;
}

}  // namespace

/// One open SQLite preference file with its prepared statements. Only the store uses it.
class SqlitePreferenceFile {
 public:
  enum class Problem {
    None,
    /// Not a sound preference database: move it aside.
    Damaged,
    /// Sound but cannot be written here: use its values in memory.
    Unwritable,
    /// Cannot be read for a reason that says nothing about its contents: leave it alone.
    Unavailable,
  };

  struct Opened {
    std::unique_ptr<SqlitePreferenceFile> file;
    Problem problem = Problem::None;
    /// The problem was another connection's lock: trying again may succeed.
    bool busy = false;
    std::string reason;
    Values values;
  };

  struct Lookup {
    std::optional<Value> value;
    std::string error;
  };

  static Opened open(const fs::path& path, bool create);
  /// As open, but while another connection holds a lock (another copy of the game creating or
  /// converting the file) tries again until kBusyTimeoutMs have passed. Some of those waits, such
  /// as switching a new file to write-ahead mode, are not covered by SQLite's own busy wait.
  static Opened openWaiting(const fs::path& path, bool create);
  /// The values of a sound file opened for reading only (a read-only file or folder, where the
  /// write-ahead log's index cannot be made); false when that does not work either.
  static bool readOnly(const fs::path& path, Values& out);

  ~SqlitePreferenceFile() {
    lookup_.reset();
    upsert_.reset();
    erase_.reset();
    eraseAll_.reset();
    all_.reset();
    sqlite3_close(db_);
  }
  SqlitePreferenceFile(const SqlitePreferenceFile&) = delete;
  SqlitePreferenceFile& operator=(const SqlitePreferenceFile&) = delete;

  Lookup lookup(std::string_view key) const {
    StatementUse use(lookup_.get());
    bindText(lookup_.get(), 1, key);
    const int rc = sqlite3_step(lookup_.get());
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) return {std::nullopt, sqlite3_errmsg(db_)};
    return {decode(lookup_.get(), key), {}};
  }

  /// Empty on success, otherwise what went wrong.
  std::string upsert(std::string_view key, const Value& value) {
    sqlite3_stmt* s = upsert_.get();
    StatementUse use(s);
    bindText(s, 1, key);
    if (const int* i = std::get_if<int>(&value)) {
      bindText(s, 2, "int");
      sqlite3_bind_int(s, 3, *i);
      sqlite3_bind_null(s, 4);
    } else {
      bindText(s, 2, "string");
      sqlite3_bind_null(s, 3);
      bindText(s, 4, std::get<std::string>(value));
    }
    return run(s);
  }

  /// All or none: one transaction.
  std::string upsertAll(const std::vector<PreferenceStore::Entry>& values) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return sqlite3_errmsg(db_);
    for (const auto& [key, value] : values) {
      if (std::string error = upsert(key, value); !error.empty()) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
      }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::string error = sqlite3_errmsg(db_);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return error;
    }
    return {};
  }

  std::string erase(std::string_view key) {
    StatementUse use(erase_.get());
    bindText(erase_.get(), 1, key);
    return run(erase_.get());
  }

  std::string eraseAll() {
    StatementUse use(eraseAll_.get());
    return run(eraseAll_.get());
  }

  bool readAll(Values& out) const {
    StatementUse use(all_.get());
    int rc;
    while ((rc = sqlite3_step(all_.get())) == SQLITE_ROW) {
      std::string key = columnText(all_.get(), 0);
      if (auto value = decode(all_.get(), key, 1)) out.insert_or_assign(std::move(key), *value);
    }
    return rc == SQLITE_DONE;
  }

 private:
  SqlitePreferenceFile(sqlite3* db, fs::path path) : db_(db), path_(std::move(path)) {}

  std::string run(sqlite3_stmt* statement) {
    return sqlite3_step(statement) == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
  }

  int prepare(const char* sql, Statement& out) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    out.reset(statement);
    return rc;
  }

  // Reads the typed value of a row whose type, int_value and string_value start at `column`.
  std::optional<Value> decode(sqlite3_stmt* s, std::string_view key, int column = 0) const {
    const std::string type = columnText(s, column);
    if (type == "int" && sqlite3_column_type(s, column + 1) == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(s, column + 1);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        return static_cast<int>(v);
      }
    } else if (type == "string" && sqlite3_column_type(s, column + 2) == SQLITE_TEXT) {
      return columnText(s, column + 2);
    }
    spdlog::warn(
        "preference file {}: key \"{}\" holds no usable int or string; reading it as absent",
        path_.string(), key);
    return std::nullopt;
  }

  // The checks that decide whether an existing file is ours and sound, then the settings that make
  // every write durable. Sets `fresh` when the file holds no tables yet.
  Problem check(bool& fresh, std::string& reason);
  Problem configure(bool fresh, std::string& reason);

  sqlite3* db_;
  fs::path path_;
  bool busy_ = false;  // the last check failed on another connection's lock
  Statement lookup_;
  Statement upsert_;
  Statement erase_;
  Statement eraseAll_;
  Statement all_;
};

namespace {

using Problem = SqlitePreferenceFile::Problem;

// A failure while reading the file: only SQLite finding the file damaged, or not a database at
// all, is a reason to move it aside. Everything else (permissions, a folder in its place, locks,
// I/O) says nothing about its contents.
Problem readFailure(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Problem::Damaged;
    default:
      return Problem::Unavailable;
  }
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

Problem writeFailure(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Problem::Damaged;
    default:
      return Problem::Unwritable;
  }
}

}  // namespace

Problem SqlitePreferenceFile::check(bool& fresh, std::string& reason) {
  Statement s;
  auto failed = [&](int rc) {
    reason = std::string("cannot be read (") + sqlite3_errmsg(db_) + ")";
    busy_ = isBusy(rc);
    return readFailure(rc);
  };

  int rc = prepare("PRAGMA integrity_check(1)", s);
  if (rc != SQLITE_OK) return failed(rc);
  rc = sqlite3_step(s.get());
  if (rc != SQLITE_ROW) return failed(rc);
  if (std::string verdict = columnText(s.get(), 0); verdict != "ok") {
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    reason = "fails its integrity check (" + verdict + ")";
    return Problem::Damaged;
  }

  rc = prepare("PRAGMA user_version", s);
  if (rc != SQLITE_OK || (rc = sqlite3_step(s.get())) != SQLITE_ROW) return failed(rc);
  const int version = sqlite3_column_int(s.get(), 0);
  if (version != 0 && version != kLayoutVersion) {
    reason =
        "has layout version " + std::to_string(version) + ", not " + std::to_string(kLayoutVersion);
    return Problem::Damaged;
  }

  rc = prepare(
      "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view') "
      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
      s);
  if (rc != SQLITE_OK) return failed(rc);
  std::vector<std::pair<std::string, std::string>> tables;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    tables.emplace_back(columnText(s.get(), 0), columnText(s.get(), 1));
  }
  if (rc != SQLITE_DONE) return failed(rc);
  fresh = tables.empty();
  if (fresh) return Problem::None;
  if (tables.size() != 1 || tables[0] != std::pair<std::string, std::string>("table", "prefs")) {
    reason = "does not hold the preference table alone";
    return Problem::Damaged;
  }

  rc = prepare("PRAGMA table_info(prefs)", s);
  if (rc != SQLITE_OK) return failed(rc);
  const std::vector<std::string> expected{"key", "type", "int_value", "string_value"};
  std::vector<std::string> columns;
  bool keyIsPrimary = false;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    columns.push_back(columnText(s.get(), 1));
    if (columns.back() == "key") keyIsPrimary = sqlite3_column_int(s.get(), 5) == 1;
  }
  if (rc != SQLITE_DONE) return failed(rc);
  if (columns != expected || !keyIsPrimary) {
    reason = "has a preference table of another layout";
    return Problem::Damaged;
  }
  return Problem::None;
}

Problem SqlitePreferenceFile::configure(bool fresh, std::string& reason) {
  auto failed = [&](int rc) {
    reason = std::string("cannot be written (") + sqlite3_errmsg(db_) + ")";
    busy_ = isBusy(rc);
    return writeFailure(rc);
  };
  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "is read-only";
    return Problem::Unwritable;
  }
  // WAL with a full sync on every commit: a write that returned is on disk, whether the process
  // is killed or the machine loses power. Where WAL is not available the rollback journal, also
  // fully synced, gives the same guarantee.
  int rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  if (fresh) {
    rc = sqlite3_exec(db_, kCreateLayout, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const Problem problem = failed(rc);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return problem;
    }
  } else {
    // Taking the write lock once shows now, not at the first write, whether the journal can be
    // created beside the file.
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const Problem problem = failed(rc);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return problem;
    }
  }
  const std::pair<const char*, Statement*> statements[] = {
      {"SELECT type, int_value, string_value FROM prefs WHERE key = ?1", &lookup_},
      {kUpsert, &upsert_},
      {"DELETE FROM prefs WHERE key = ?1", &erase_},
      {"DELETE FROM prefs", &eraseAll_},
      {"SELECT key, type, int_value, string_value FROM prefs", &all_},
  };
  for (const auto& [sql, statement] : statements) {
    rc = prepare(sql, *statement);
    if (rc != SQLITE_OK) return failed(rc);
  }
  return Problem::None;
}

SqlitePreferenceFile::Opened SqlitePreferenceFile::open(const fs::path& path, bool create) {
  Opened out;
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  out.file.reset(new SqlitePreferenceFile(db, path));
  if (rc != SQLITE_OK) {
    out.reason = std::string("cannot be opened (") +
                 (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")";
    out.problem = create ? Problem::Unwritable : readFailure(rc);
    return out;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  bool fresh = false;
  out.problem = out.file->check(fresh, out.reason);
  out.busy = out.file->busy_;
  if (out.problem != Problem::None) return out;
  out.problem = out.file->configure(fresh, out.reason);
  out.busy = out.file->busy_;
  if (out.problem == Problem::Unwritable && !fresh) {
    if (out.file->prepare("SELECT key, type, int_value, string_value FROM prefs", out.file->all_) ==
        SQLITE_OK) {
      out.file->readAll(out.values);
    }
  }
  return out;
}

SqlitePreferenceFile::Opened SqlitePreferenceFile::openWaiting(const fs::path& path, bool create) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  Opened opened = open(path, create);
  while (opened.busy && std::chrono::steady_clock::now() < deadline) {
    opened.file.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    opened = open(path, create);
  }
  return opened;
}

bool SqlitePreferenceFile::readOnly(const fs::path& path, Values& out) {
  // Without a write-ahead log beside it the file alone holds every value, and can be read as an
  // immutable file without making the log's index.
  std::vector<const char*> modes{"mode=ro"};
  if (!present(withSuffix(path, "-wal"))) modes.push_back("immutable=1");
  for (const char* mode : modes) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileUri(path, mode).c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    SqlitePreferenceFile file(db, path);
    if (rc != SQLITE_OK) continue;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    bool fresh = false;
    std::string reason;
    if (file.check(fresh, reason) != Problem::None) continue;
    if (fresh) return true;
    if (file.prepare("SELECT key, type, int_value, string_value FROM prefs", file.all_) !=
        SQLITE_OK)
      continue;
    Values values;
    if (!file.readAll(values)) continue;
    out = std::move(values);
    return true;
  }
  return false;
}

fs::path PreferenceStore::defaultPath() {
  fs::path base;
  // Relative values of XDG_DATA_HOME are to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME");
      xdg != nullptr && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = fs::path(home) / ".local" / "share";
  } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    base = fs::path(pw->pw_dir) / ".local" / "share";
  } else {
    base = ".";
  }
  return base / "nutmeg" / "prefs.db";
}

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) { open(); }

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::open() {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file_, ec))) {
    openFresh();
    return;
  }
  if (fs::is_directory(file_, ec)) {
    spdlog::error(
        "preference file {} is a folder, not a file; keeping preferences in memory for this "
        "session",
        file_.string());
    return;
  }
  SqlitePreferenceFile::Opened opened = SqlitePreferenceFile::openWaiting(file_, false);
  switch (opened.problem) {
    case Problem::None:
      sqlite_ = std::move(opened.file);
      return;
    case Problem::Unwritable:
    case Problem::Unavailable: {
      opened.file.reset();
      memory_ = std::move(opened.values);
      const bool read = !memory_.empty() || SqlitePreferenceFile::readOnly(file_, memory_);
      spdlog::error("preference file {} {}; keeping preferences in memory for this session{}",
                    file_.string(), opened.reason,
                    read ? " (its values read)" : ", starting from defaults");
      return;
    }
    case Problem::Damaged:
      break;
  }
  opened.file.reset();
  std::string error;
  if (const auto target = moveAside(file_, error)) {
    spdlog::error("preference file {} {}; moved it to {} and starting from defaults",
                  file_.string(), opened.reason, target->string());
    openFresh();
  } else {
    spdlog::error(
        "preference file {} {} and cannot be moved aside ({}); keeping preferences in "
        "memory for this session",
        file_.string(), opened.reason, error);
  }
}

bool PreferenceStore::openFresh() {
  std::string why;
  if (file_.has_parent_path() && !makePrivateFolders(file_.parent_path(), why)) {
    spdlog::error(
        "preference file {}: cannot create its folder ({}); keeping preferences in "
        "memory for this session",
        file_.string(), why);
    return false;
  }
  // The store holds the services' session token: a new file is the player's alone (SQLite
  // gives its journal files the same permissions). Another instance may have made it already.
  if (file_ != ":memory:") {
    if (const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        fd >= 0)
      ::close(fd);
  }
  SqlitePreferenceFile::Opened opened = SqlitePreferenceFile::openWaiting(file_, true);
  if (opened.problem != Problem::None) {
    spdlog::error("preference file {} {}; keeping preferences in memory for this session",
                  file_.string(), opened.reason);
    return false;
  }
  sqlite_ = std::move(opened.file);
  return true;
}

void PreferenceStore::keepInMemory(const std::string& why) {
  spdlog::error("preference file {}: {}; keeping preferences in memory for this session",
                file_.string(), why);
  memory_.clear();
  if (!sqlite_->readAll(memory_)) {
    spdlog::error("preference file {}: could not read the stored values back", file_.string());
  }
  sqlite_.reset();
}

std::optional<PreferenceStore::Value> PreferenceStore::lookup(std::string_view key) const {
  if (sqlite_ == nullptr) {
    const auto it = memory_.find(key);
    if (it == memory_.end()) return std::nullopt;
    return it->second;
  }
  SqlitePreferenceFile::Lookup found = sqlite_->lookup(key);
  if (!found.error.empty()) {
    spdlog::error("preference file {}: could not read \"{}\" ({})", file_.string(), key,
                  found.error);
  }
  return std::move(found.value);
}

int PreferenceStore::getInt(std::string_view key, int absent) const {
  const std::optional<Value> value = lookup(key);
  const int* i = value ? std::get_if<int>(&*value) : nullptr;
  return i != nullptr ? *i : absent;
}

std::string PreferenceStore::getString(std::string_view key, std::string absent) const {
  std::optional<Value> value = lookup(key);
  std::string* s = value ? std::get_if<std::string>(&*value) : nullptr;
  return s != nullptr ? std::move(*s) : std::move(absent);
}

bool PreferenceStore::hasKey(std::string_view key) const { return lookup(key).has_value(); }

std::map<std::string, PreferenceStore::Value, std::less<>> PreferenceStore::values() const {
  if (sqlite_ == nullptr) return memory_;
  Values all;
  if (!sqlite_->readAll(all))
    spdlog::error("preference file {}: could not read the stored values", file_.string());
  return all;
}

void PreferenceStore::write(std::string_view key, const Value& value) {
  if (sqlite_ != nullptr) {
    const std::string error = sqlite_->upsert(key, value);
    if (error.empty()) return;
    keepInMemory("could not store \"" + std::string(key) + "\" (" + error + ")");
  }
  memory_.insert_or_assign(std::string(key), value);
}

void PreferenceStore::setInt(std::string_view key, int value) { write(key, Value(value)); }

void PreferenceStore::setValues(const std::vector<Entry>& values) {
  if (sqlite_ != nullptr) {
    const std::string error = sqlite_->upsertAll(values);
    if (error.empty()) return;
    keepInMemory("could not store " + std::to_string(values.size()) + " values together (" + error +
                 ")");
  }
  for (const auto& [key, value] : values) memory_.insert_or_assign(key, value);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
  write(key, Value(std::string(value)));
}

void PreferenceStore::deleteKey(std::string_view key) {
  if (sqlite_ != nullptr) {
    const std::string error = sqlite_->erase(key);
    if (error.empty()) return;
    keepInMemory("could not delete \"" + std::string(key) + "\" (" + error + ")");
  }
  if (const auto it = memory_.find(key); it != memory_.end()) memory_.erase(it);
}

void PreferenceStore::deleteAll() {
  if (sqlite_ != nullptr) {
    const std::string error = sqlite_->eraseAll();
    if (error.empty()) return;
    keepInMemory("could not delete all keys (" + error + ")");
  }
  memory_.clear();
}

}  // namespace engine
