/*
 * Keeps unsent events in memory and, given a folder, in an append-only journal beside a small file
 * holding the last confirmed sequence number. load rebuilds the memory from both files, append
 * numbers and stores an event, oldest copies a batch without removing it, and confirm drops what
 * has been received. Sequence numbers only rise, and the events stay in that order, which confirm
 * depends on when it removes from the front.
 */
#include "platform/analytics_queue.hpp"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <fstream>

namespace platform {

AnalyticsQueue::AnalyticsQueue(std::filesystem::path folder) {
  if (folder.empty()) return;
  journal_ = folder / "analytics-events.jsonl";
  confirmedFile_ = folder / "analytics-sent";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Comes before any append, which needs the last number used.
  load();
  fd_ = ::open(journal_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0)
    spdlog::error("{}: cannot open the analytics queue for writing; events are kept in memory only",
                  journal_.string());
}

AnalyticsQueue::~AnalyticsQueue() {
  if (fd_ >= 0) ::close(fd_);
}

void AnalyticsQueue::load() {
  if (std::ifstream in(confirmedFile_); in) {
    long long n = 0;
    if (in >> n && n >= 0) {
      confirmed_ = n;
    } else {
      spdlog::warn("{}: not a sequence number; every queued event is sent again",
                   confirmedFile_.string());
    }
  }
  // Numbering goes on from the confirmed number even when the journal is empty: after 40 is
  // confirmed and the journal emptied, the next event is 41, not a number already confirmed.
  lastSeq_ = confirmed_;
  std::ifstream in(journal_, std::ios::binary);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // With exceptions turned off, bad JSON such as a line cut short gives a discarded value, which
    // fails the object test below.
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    const bool event = e.is_object() && e.contains("seq") && e["seq"].is_number_integer() &&
                       e.contains("name") && e["name"].is_string();
    if (!event) {
      spdlog::warn("{}:{}: not a queued event; skipped", journal_.string(), number);
      continue;
    }
    // Confirmed already (the journal is emptied a moment after the confirmation is written).
    if (e["seq"].get<long long>() <= lastSeq_) continue;
    // Raising this with each kept line also makes the test above skip repeated or out-of-order
    // numbers.
    lastSeq_ = e["seq"].get<long long>();
    events_.push_back(std::move(e));
  }
}

long long AnalyticsQueue::append(nlohmann::json event) {
  event["seq"] = ++lastSeq_;
  if (fd_ >= 0) {
    const std::string line = event.dump() + "\n";
    // One write per event: the kernel has it once the call returns, so a kill cannot lose it.
    if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      spdlog::error("{}: writing an event failed; the queue goes on in memory", journal_.string());
      ::close(fd_);
      fd_ = -1;
    }
  }
  events_.push_back(std::move(event));
  return lastSeq_;
}

std::vector<nlohmann::json> AnalyticsQueue::oldest(size_t n) const {
  std::vector<nlohmann::json> out;
  for (size_t i = 0; i < n && i < events_.size(); ++i) out.push_back(events_[i]);
  return out;
}

void AnalyticsQueue::confirm(long long seq) {
  // A late or repeated confirmation changes nothing, so the number never falls.
  if (seq <= confirmed_) return;
  while (!events_.empty() && events_.front()["seq"].get<long long>() <= seq) events_.pop_front();
  confirmed_ = seq;
  // Written before the journal is emptied. A kill in between leaves old lines that load skips; in
  // the reverse order the journal could be gone while the file still held the old number, and
  // numbers would be used twice.
  writeConfirmed();
  if (events_.empty() && fd_ >= 0 && ::ftruncate(fd_, 0) != 0)
    spdlog::warn("{}: could not empty the sent journal", journal_.string());
}

void AnalyticsQueue::writeConfirmed() {
  if (fd_ < 0) return;
  // Written beside and renamed, so that a kill leaves either the old number or the new one.
  const std::filesystem::path tmp = confirmedFile_.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    spdlog::error("{}: cannot write; confirmed events may be sent again", confirmedFile_.string());
    return;
  }
  const std::string text = std::to_string(confirmed_) + "\n";
  // The data is synced before the rename, so the real name is not given to contents still
  // unwritten. After a short write or failed sync the old file stays in place.
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fsync(fd) == 0;
  ::close(fd);
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, confirmedFile_, ec);
  if (!ok || ec)
    spdlog::error("{}: cannot write; confirmed events may be sent again", confirmedFile_.string());
}

}  // namespace platform
