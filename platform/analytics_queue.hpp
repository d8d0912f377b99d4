#pragma once

#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform {

/// Analytics events waiting to be sent, kept on disk beside the preference store so that a
/// crash or a kill loses none: "analytics-events.jsonl" holds one event per line, appended as
/// it is queued, and "analytics-sent" the ids of the events the services have confirmed, one a
/// line. Both are emptied together once everything in the journal is confirmed.
///
/// Each event gets an id of its own ("id", a UUID from the OS's entropy), which the services use
/// to keep it once: ids are unique however many game instances share the folder, and a server
/// that forgot what it held simply takes them again. Nothing is written until the first event
/// is queued (so a run without consent leaves no file, nor a folder). A line cut short by a
/// kill, or one that is not an event, is skipped with a warning naming the file and the line,
/// as is a line longer than 64 KiB; a line of an older build, which carried a sequence number
/// and no id, gets an id made from its text, so that it is still kept once. Of a journal beyond
/// 4 MiB only the newest events are read and kept, the oldest dropped with a warning and their
/// count, and the file is shortened to what was kept.
///
/// The files are never opened through a symbolic link; a link, or anything but a plain file, at
/// their place keeps the queue in memory, as does a folder that cannot be written. The folders
/// made for them are private (0700), the files 0600.
class AnalyticsQueue {
 public:
  /// An empty folder keeps the queue in memory.
  explicit AnalyticsQueue(std::filesystem::path folder);
  ~AnalyticsQueue();
  AnalyticsQueue(const AnalyticsQueue&) = delete;
  AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

  /// Adds "id" to the event and appends it; returns the id.
  std::string append(nlohmann::json event);
  /// The oldest `n` events, in order.
  std::vector<nlohmann::json> oldest(size_t n) const;
  /// Drops the events of these ids (the services hold them) and notes them as sent.
  void confirm(const std::vector<std::string>& ids);
  /// Deletes every queued event and both files (consent was refused). Returns how many went.
  size_t clear();
  size_t size() const { return events_.size(); }
  bool persistent() const { return !journal_.empty() && !failed_; }
  const std::filesystem::path& journal() const { return journal_; }

 private:
  // False when a file beside the store may not be used (a link, not a plain file).
  bool load();
  void readSent(const std::string& text, bool cut, long long& legacySent);
  // Reads the journal's lines into the queue; with `kept`, the lines queued are copied there.
  void readJournal(std::string_view text, size_t firstLine, long long legacySent,
                   std::string* kept);
  // Reads a journal beyond its cap again under its lock and writes back the part kept.
  void shortenJournal(long long legacySent);
  bool openJournal();
  // Takes the journal's lock on the file now at its name: the descriptor is opened again when
  // another instance replaced the file (it shortened it). False, unlocked, when it cannot be.
  bool lockJournal();
  enum class File { Journal, SentIds };
  // Appends `text` to the file in one write under the journal's lock; false when it failed.
  bool appendLocked(File file, const std::string& text);
  void emptyWhenAllSent();

  std::filesystem::path journal_;
  std::filesystem::path sentFile_;
  int fd_ = -1;
  int sentFd_ = -1;
  bool failed_ = false;
  // Bytes of the journal this queue knows of (loaded or appended by it): when the file is longer,
  // another instance appended events this one never read, and the journal is not emptied. -1
  // once the journal was replaced under this queue: it is then left for the next launch.
  long long knownBytes_ = 0;
  std::unordered_set<std::string> sent_;
  std::deque<nlohmann::json> events_;
};

}  // namespace platform
