#pragma once

#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

/// Analytics events waiting to be sent, kept on disk beside the preference store so that a
/// crash or a kill loses none: "analytics-events.jsonl" holds one event per line, appended as
/// it is queued, and "analytics-sent" the sequence number up to which the services have
/// confirmed them. The journal is emptied once everything in it is confirmed.
///
/// Each event gets the next sequence number ("seq"), which the services use to drop an event
/// they already hold. A line cut short by a kill, or one that is not an event, is skipped with a
/// warning naming the file and the line, as is a line longer than 64 KiB; of a journal beyond
/// 4 MiB only the newest events are read and kept, the oldest dropped with a warning and their
/// count. The files are never opened through a symbolic link; a link, or anything but a plain
/// file, at their place keeps the queue in memory, as does a folder that cannot be written.
class AnalyticsQueue {
 public:
  /// An empty folder keeps the queue in memory.
  explicit AnalyticsQueue(std::filesystem::path folder);
  ~AnalyticsQueue();
  AnalyticsQueue(const AnalyticsQueue&) = delete;
  AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

  /// Adds "seq" to the event and appends it; returns the sequence number.
  long long append(nlohmann::json event);
  /// The oldest `n` events, in order.
  std::vector<nlohmann::json> oldest(size_t n) const;
  /// Drops every event up to and including `seq`.
  void confirm(long long seq);
  size_t size() const { return events_.size(); }
  bool persistent() const { return fd_ >= 0; }
  const std::filesystem::path& journal() const { return journal_; }

 private:
  /// False when a file beside the store may not be used (a link, not a plain file).
  bool load();
  void rewriteJournal(const std::string& kept);
  void writeConfirmed();

  std::filesystem::path journal_;
  std::filesystem::path confirmedFile_;
  int fd_ = -1;
  long long confirmed_ = 0;
  long long lastSeq_ = 0;
  std::deque<nlohmann::json> events_;
};

}  // namespace platform
