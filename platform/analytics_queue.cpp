#include "platform/analytics_queue.hpp"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "platform/json_limits.hpp"
#include "platform/safe_files.hpp"
#include "protocol/wire.hpp"

namespace platform {

namespace {

// The journal is read from its end up to this size; older events beyond it are dropped (with a
// warning and their count), so that a journal grown by a long time offline, or by hand, costs
// neither the start-up nor the memory of reading it whole. About 25,000 of the game's events.
constexpr size_t kMaxJournalBytes = 4 * 1024 * 1024;
// No event of the game comes near this; a longer line is not one.
constexpr size_t kMaxLineBytes = 64 * 1024;
// "analytics-sent" holds the ids of confirmed events still in the journal (37 bytes each, fewer
// than the journal's lines); it is read from its end up to the journal's own cap. An id cut
// away is only an event sent again, which the services keep once.
constexpr size_t kMaxSentBytes = kMaxJournalBytes;
// Of a line quoted in a warning, at most this much.
constexpr size_t kMaxQuoted = 40;

// Waits for the lock on `fd` (interrupted waits are taken up again).
void lockFile(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// Lets the journal's lock go at the end of a scope.
class Unlock {
 public:
  explicit Unlock(int fd) : fd_(fd) {}
  ~Unlock() { ::flock(fd_, LOCK_UN); }
  Unlock(const Unlock&) = delete;
  Unlock& operator=(const Unlock&) = delete;

 private:
  int fd_;
};

// The next line of `text`, which then starts after it.
std::string_view nextLine(std::string_view& text) {
  const size_t end = std::min(text.find('\n'), text.size());
  const std::string_view line = text.substr(0, end);
  text = end < text.size() ? text.substr(end + 1) : std::string_view();
  return line;
}

// A kept part read from a file's end starts inside a line: that line goes with the older ones.
std::string_view fromWholeLine(std::string_view text) {
  const size_t first = text.find('\n');
  return first == std::string_view::npos ? std::string_view() : text.substr(first + 1);
}

}  // namespace

AnalyticsQueue::AnalyticsQueue(std::filesystem::path folder) {
  if (folder.empty()) return;
  journal_ = folder / "analytics-events.jsonl";
  sentFile_ = folder / "analytics-sent";
  if (!load()) failed_ = true;
}

AnalyticsQueue::~AnalyticsQueue() {
  if (fd_ >= 0) ::close(fd_);
  if (sentFd_ >= 0) ::close(sentFd_);
}

bool AnalyticsQueue::load() {
  safe_files::Failure failure;
  const safe_files::ReadResult sent = safe_files::read(sentFile_, kMaxSentBytes, true, failure);
  if (failure.failed()) {
    spdlog::error("{}: {}; events are kept in memory only", sentFile_.string(), failure.why);
    return false;
  }
  long long legacySent = 0;
  readSent(sent.bytes, sent.size > sent.bytes.size(), legacySent);

  const safe_files::ReadResult journal =
      safe_files::read(journal_, kMaxJournalBytes, true, failure);
  if (failure.failed()) {
    spdlog::error("{}: {}; events are kept in memory only", journal_.string(), failure.why);
    return false;
  }
  if (journal.size > journal.bytes.size()) {
    shortenJournal(legacySent);
    return !failed_;
  }
  knownBytes_ = static_cast<long long>(journal.size);
  readJournal(journal.bytes, 1, legacySent, nullptr);
  return true;
}

void AnalyticsQueue::readSent(const std::string& bytes, bool cut, long long& legacySent) {
  // Confirmed ids, one a line; an older build wrote one sequence number instead.
  std::string_view text = cut ? fromWholeLine(bytes) : std::string_view(bytes);
  while (!text.empty()) {
    const std::string_view line = nextLine(text);
    if (line.empty()) continue;
    if (::protocol::isUuid(line)) {
      sent_.emplace(line);
      continue;
    }
    // A whole number within the counts the game keeps, nothing else.
    long long n = -1;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), n);
    if (ec == std::errc() && end == line.data() + line.size() && n >= 0 &&
        n <= json_limits::kMaxCount) {
      legacySent = n;
      continue;
    }
    spdlog::warn(
        "{}: '{}' is neither an event id nor a sequence number; skipped (what it stood for is "
        "sent again)",
        sentFile_.string(), line.substr(0, kMaxQuoted));
  }
}

void AnalyticsQueue::readJournal(std::string_view text, size_t firstLine, long long legacySent,
                                 std::string* kept) {
  std::unordered_set<std::string> seen;
  for (size_t number = firstLine; !text.empty(); ++number) {
    const std::string_view line = nextLine(text);
    if (line.size() > kMaxLineBytes) {
      spdlog::warn("{}:{}: longer than {} bytes, not a queued event; skipped", journal_.string(),
                   number, kMaxLineBytes);
      continue;
    }
    std::string why;
    nlohmann::json e = json_limits::parse(line, why);
    const bool event = e.is_object() && e.contains("name") && e["name"].is_string();
    const bool hasId = event && e.contains("id") && e["id"].is_string() &&
                       ::protocol::isUuid(e["id"].get_ref<const std::string&>());
    long long seq = 0;
    const bool legacy = event && !hasId && e.contains("seq") &&
                        json_limits::integerIn(e["seq"], 1, json_limits::kMaxCount, seq);
    if (!hasId && !legacy) {
      spdlog::warn("{}:{}: not a queued event; skipped", journal_.string(), number);
      continue;
    }
    if (legacy) {
      if (seq <= legacySent) continue;
      e["id"] = ::protocol::stableUuid(line);
      e.erase("seq");
    }
    const std::string& id = e["id"].get_ref<const std::string&>();
    if (sent_.count(id) != 0 || !seen.insert(id).second) continue;
    // Written back as it was, so that an older build's line gets the same id again.
    if (kept != nullptr) kept->append(line).append("\n");
    events_.push_back(std::move(e));
  }
}

void AnalyticsQueue::shortenJournal(long long legacySent) {
  // Under the journal's lock, so that no other instance appends between the read and the
  // rename; the file exists (it was just read), so opening it creates nothing.
  safe_files::Failure failure;
  const int fd = safe_files::openAppend(journal_, failure);
  if (fd < 0) {
    spdlog::error("{}: {}; events are kept in memory only", journal_.string(), failure.why);
    failed_ = true;
    return;
  }
  lockFile(fd);
  const safe_files::ReadResult journal =
      safe_files::read(journal_, kMaxJournalBytes, true, failure);
  std::string kept;
  if (!failure.failed()) {
    const bool cut = journal.size > journal.bytes.size();
    if (cut)
      spdlog::warn("{}: larger than {} bytes; the oldest {} events were dropped", journal_.string(),
                   kMaxJournalBytes, journal.linesSkipped + 1);
    readJournal(cut ? fromWholeLine(journal.bytes) : std::string_view(journal.bytes),
                cut ? journal.linesSkipped + 2 : 1, legacySent, &kept);
  } else {
    failed_ = true;
  }
  // What was dropped (and what was confirmed) leaves the file too, so that it does not grow
  // again from there. Written beside and renamed: a kill leaves the old journal or the new one.
  bool written = false;
  if (!failed_) {
    const std::filesystem::path tmp = journal_.string() + ".tmp";
    const int out = safe_files::createFresh(tmp, failure);
    written = out >= 0 &&
              ::write(out, kept.data(), kept.size()) == static_cast<ssize_t>(kept.size()) &&
              ::fsync(out) == 0;
    if (out >= 0) ::close(out);
    std::error_code ec;
    if (written) std::filesystem::rename(tmp, journal_, ec);
    written = written && !ec;
    if (!written)
      spdlog::warn("{}: could not write the shortened journal; it is shortened again next launch",
                   journal_.string());
  }
  // Of a journal not shortened this queue knows only a part: it is never emptied by it.
  knownBytes_ = written ? static_cast<long long>(kept.size()) : -1;
  ::flock(fd, LOCK_UN);
  ::close(fd);
}

bool AnalyticsQueue::openJournal() {
  if (fd_ >= 0) return true;
  if (journal_.empty() || failed_) return false;
  // Made at the first event, never before: a run without consent leaves nothing.
  safe_files::Failure failure;
  if (!safe_files::makePrivateFolder(journal_.parent_path(), failure)) {
    failed_ = true;
    spdlog::error("{}: {}; analytics events are kept in memory only",
                  journal_.parent_path().string(), failure.why);
    return false;
  }
  fd_ = safe_files::openAppend(journal_, failure);
  if (fd_ < 0) {
    failed_ = true;
    spdlog::error(
        "{}: cannot open the analytics queue for writing ({}); events are kept in memory only",
        journal_.string(), failure.why);
    return false;
  }
  return true;
}

bool AnalyticsQueue::lockJournal() {
  // A few rounds at most: each is another instance shortening the journal at that moment.
  for (int round = 0; round < 4 && fd_ >= 0; ++round) {
    lockFile(fd_);
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_nlink > 0) return true;
    // The file was replaced or removed: what this queue appends must go to the one now there.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    knownBytes_ = -1;
    if (!openJournal()) return false;
  }
  return false;
}

bool AnalyticsQueue::appendLocked(File file, const std::string& text) {
  if (!lockJournal()) return false;
  Unlock unlock(fd_);
  // Chosen only now: taking the lock may have opened the journal again.
  const int fd = file == File::Journal ? fd_ : sentFd_;
  // One write per line: the kernel has it once the call returns, so a kill cannot lose it.
  return fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string AnalyticsQueue::append(nlohmann::json event) {
  const std::string id = ::protocol::newUuid();
  event["id"] = id;
  if (openJournal()) {
    const std::string line = event.dump() + "\n";
    if (appendLocked(File::Journal, line)) {
      if (knownBytes_ >= 0) knownBytes_ += static_cast<long long>(line.size());
    } else {
      spdlog::error("{}: writing an event failed; the queue goes on in memory", journal_.string());
      if (fd_ >= 0) ::close(fd_);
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
  // A journal loaded from an earlier run is opened to be emptied; none is made for it.
  std::error_code ec;
  if (fd_ < 0 && !failed_ && !journal_.empty() && std::filesystem::exists(journal_, ec))
    openJournal();
  if (fd_ >= 0) {
    safe_files::Failure failure;
    if (sentFd_ < 0) sentFd_ = safe_files::openAppend(sentFile_, failure);
    std::string text;
    for (const auto& id : ids) text += id + "\n";
    if (sentFd_ < 0 || !appendLocked(File::SentIds, text))
      spdlog::error(
          "{}: cannot write{}; confirmed events may be sent again (the services keep each once)",
          sentFile_.string(), failure.failed() ? " (" + failure.why + ")" : std::string());
    sent_.insert(ids.begin(), ids.end());
  }
  emptyWhenAllSent();
}

void AnalyticsQueue::emptyWhenAllSent() {
  if (!events_.empty() || fd_ < 0 || knownBytes_ < 0) return;
  if (!lockJournal()) return;
  Unlock unlock(fd_);
  struct stat st {};
  // Another instance appended events this one has not read: they stay, and so do the sent ids.
  if (knownBytes_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size != knownBytes_) return;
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
    // Removing a name never follows a link: whatever it pointed at stays.
    std::filesystem::remove(journal_, ec);
    std::filesystem::remove(sentFile_, ec);
  }
  return n;
}

}  // namespace platform
