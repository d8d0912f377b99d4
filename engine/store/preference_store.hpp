#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class SqlitePreferenceFile;

/// The game's persistent preferences: 32-bit integers and strings by key, kept in one SQLite
/// file whose layout docs/preference-store.md describes.
///
/// A key holds one value of one type; reading it as the other type, or reading a key that is not
/// there, gives the caller's absent value. Every write is committed to disk before the call
/// returns, so a crash or a kill never loses a value whose setter came back.
///
/// The store never throws and never stops the game. A file that is not a sound preference
/// database (not a database, a foreign layout, a failed integrity check, unreadable) is renamed
/// to `<file>.corrupt-<N>`, never deleted, and the store starts again from a fresh file. When no
/// file can be written at all, or a write fails on the way, the values live in memory for the
/// rest of the session. Each of these is logged as an error naming the file.
///
/// Used from the game's main thread only.
class PreferenceStore {
 public:
  using Value = std::variant<int, std::string>;
  /// One key and its value, as setValues takes them.
  struct Entry {
    Entry(std::string_view k, int v) : key(k), value(v) {}
    Entry(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
    std::string key;
    Value value;
  };

  /// `$XDG_DATA_HOME/nutmeg/prefs.db`, or `~/.local/share/nutmeg/prefs.db` without it.
  static std::filesystem::path defaultPath();

  /// Opens the file, or creates it together with its folders.
  explicit PreferenceStore(std::filesystem::path file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int getInt(std::string_view key, int absent = 0) const;
  void setInt(std::string_view key, int value);
  std::string getString(std::string_view key, std::string absent = "") const;
  void setString(std::string_view key, std::string_view value);
  /// Stores values that belong together (a team's id and its kit name) in one transaction: a
  /// kill at any moment leaves either all of them stored or none.
  void setValues(const std::vector<Entry>& values);
  /// True when the key holds a value of either type.
  bool hasKey(std::string_view key) const;
  /// Every stored key with its value, in key order (a saved match keeps them, so that its replay
  /// starts from the same store).
  std::map<std::string, Value, std::less<>> values() const;
  void deleteKey(std::string_view key);
  void deleteAll();

  const std::filesystem::path& file() const { return file_; }
  /// False once the values live in memory only.
  bool persistent() const { return sqlite_ != nullptr; }

 private:
  void open();
  std::optional<Value> lookup(std::string_view key) const;
  bool openFresh();
  void write(std::string_view key, const Value& value);
  void keepInMemory(const std::string& why);

  std::filesystem::path file_;
  std::unique_ptr<SqlitePreferenceFile> sqlite_;
  std::map<std::string, Value, std::less<>> memory_;
};

}  // namespace engine
