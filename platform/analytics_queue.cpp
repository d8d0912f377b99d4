#include "platform/analytics_queue.hpp"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "protocol/wire.hpp"

namespace platform {

namespace {

// Holds the journal's lock while it lives: appends, and emptying the journal, are never
// interleaved with another instance's.
class JournalLock {
 public:
  explicit JournalLock(int fd) : fd_(fd) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~JournalLock() { ::flock(fd_, LOCK_UN); }
  JournalLock(const JournalLock&) = delete;
  JournalLock& operator=(const JournalLock&) = delete;

 private:
  int fd_;
};

}  // namespace

AnalyticsQueue::AnalyticsQueue(std::filesystem::path folder) {
  if (folder.empty()) return;
  journal_ = folder / "analytics-events.jsonl";
  sentFile_ = folder / "analytics-sent";
  load();
}

AnalyticsQueue::~AnalyticsQueue() {
  if (fd_ >= 0) ::close(fd_);
  if (sentFd_ >= 0) ::close(sentFd_);
}

void AnalyticsQueue::load() {
  // "analytics-sent" holds confirmed ids; an older build wrote one sequence number instead.
  long long legacySent = 0;
  if (std::ifstream in(sentFile_); in) {
    for (std::string line; std::getline(in, line);) {
      if (::protocol::isUuid(line)) {
        sent_.insert(line);
      } else if (!line.empty() && std::all_of(line.begin(), line.end(),
                                              [](char c) { return c >= '0' && c <= '9'; })) {
        legacySent = std::stoll(line);
      } else if (!line.empty()) {
        spdlog::warn("{}: '{}' is not an event id; skipped", sentFile_.string(), line);
      }
    }
  }
  std::error_code ec;
  if (std::filesystem::exists(journal_, ec)) knownBytes_ = std::filesystem::file_size(journal_, ec);
  std::ifstream in(journal_, std::ios::binary);
  std::string line;
  std::unordered_set<std::string> seen;
  for (int number = 1; std::getline(in, line); ++number) {
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    const bool event = e.is_object() && e.contains("name") && e["name"].is_string();
    const bool hasId = event && e.contains("id") && e["id"].is_string() &&
                       ::protocol::isUuid(e["id"].get_ref<const std::string&>());
    const bool legacy = event && !hasId && e.contains("seq") && e["seq"].is_number_integer();
    if (!hasId && !legacy) {
      spdlog::warn("{}:{}: not a queued event; skipped", journal_.string(), number);
      continue;
    }
    if (legacy) {
      if (e["seq"].get<long long>() <= legacySent) continue;
      e["id"] = ::protocol::stableUuid(line);
      e.erase("seq");
    }
    const std::string id = e["id"].get<std::string>();
    if (sent_.count(id) != 0 || !seen.insert(id).second) continue;
    events_.push_back(std::move(e));
  }
}

bool AnalyticsQueue::openJournal() {
  if (fd_ >= 0) return true;
  if (journal_.empty() || failed_) return false;
  std::error_code ec;
  std::filesystem::create_directories(journal_.parent_path(), ec);
  fd_ = ::open(journal_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    failed_ = true;
    spdlog::error("{}: cannot open the analytics queue for writing; events are kept in memory only",
                  journal_.string());
    return false;
  }
  return true;
}

bool AnalyticsQueue::appendLocked(int fd, const std::string& text) {
  JournalLock lock(fd_);
  // One write per line: the kernel has it once the call returns, so a kill cannot lose it.
  return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string AnalyticsQueue::append(nlohmann::json event) {
  const std::string id = ::protocol::newUuid();
  event["id"] = id;
  if (openJournal()) {
    const std::string line = event.dump() + "\n";
    if (appendLocked(fd_, line)) {
      knownBytes_ += static_cast<long long>(line.size());
    } else {
      spdlog::error("{}: writing an event failed; the queue goes on in memory", journal_.string());
      ::close(fd_);
      fd_ = -1;
      failed_ = true;
    }
  }
  events_.push_back(std::move(event));
  return id;
}

std::vector<nlohmann::json> AnalyticsQueue::oldest(size_t n) const {
  std::vector<nlohmann::json> out;
  for (size_t i = 0; i < n && i < events_.size(); ++i) out.push_back(events_[i]);
  return out;
}

void AnalyticsQueue::confirm(const std::vector<std::string>& ids) {
  const std::unordered_set<std::string> confirmed(ids.begin(), ids.end());
  std::erase_if(events_, [&](const nlohmann::json& e) {
    return confirmed.count(e["id"].get_ref<const std::string&>()) != 0;
  });
  if (fd_ < 0 && !failed_ && !journal_.empty() && std::filesystem::exists(journal_)) openJournal();
  if (fd_ >= 0) {
    if (sentFd_ < 0)
      sentFd_ = ::open(sentFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    std::string text;
    for (const auto& id : ids) text += id + "\n";
    if (sentFd_ < 0 || !appendLocked(sentFd_, text))
      spdlog::error(
          "{}: cannot write; confirmed events may be sent again (the services keep "
          "each once)",
          sentFile_.string());
    sent_.insert(ids.begin(), ids.end());
  }
  emptyWhenAllSent();
}

void AnalyticsQueue::emptyWhenAllSent() {
  if (!events_.empty() || fd_ < 0) return;
  JournalLock lock(fd_);
  struct stat st {};
  // Another instance appended events this one has not read: they stay, and so do the sent ids.
  if (::fstat(fd_, &st) != 0 || st.st_size != knownBytes_) return;
  // The sent ids go first: a kill between the two leaves confirmed events that are sent again
  // and kept once by the services, never a lost one.
  if (sentFd_ >= 0 && ::ftruncate(sentFd_, 0) != 0)
    spdlog::warn("{}: could not empty the sent ids", sentFile_.string());
  if (::ftruncate(fd_, 0) != 0) {
    spdlog::warn("{}: could not empty the sent journal", journal_.string());
    return;
  }
  knownBytes_ = 0;
  sent_.clear();
}

size_t AnalyticsQueue::clear() {
  const size_t n = events_.size();
  events_.clear();
  sent_.clear();
  knownBytes_ = 0;
  if (fd_ >= 0) ::close(fd_);
  if (sentFd_ >= 0) ::close(sentFd_);
  fd_ = sentFd_ = -1;
  std::error_code ec;
  if (!journal_.empty()) {
    std::filesystem::remove(journal_, ec);
    std::filesystem::remove(sentFile_, ec);
  }
  return n;
}

}  // namespace platform
