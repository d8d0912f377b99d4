#include "platform/analytics_queue.hpp"

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

#include "platform/json_limits.hpp"
#include "platform/safe_files.hpp"

namespace platform {

namespace {

// The journal is read from its end up to this size; older events beyond it are dropped (with a
// warning and their count), so that a journal grown by a long time offline, or by hand, costs
// neither the start-up nor the memory of reading it whole. About 25,000 of the game's events.
constexpr size_t kMaxJournalBytes = 4 * 1024 * 1024;
// No event of the game comes near this; a longer line is not one.
constexpr size_t kMaxLineBytes = 64 * 1024;
// "analytics-sent" holds one number.
constexpr size_t kMaxConfirmedBytes = 64;

}  // namespace

AnalyticsQueue::AnalyticsQueue(std::filesystem::path folder) {
  if (folder.empty()) return;
  journal_ = folder / "analytics-events.jsonl";
  confirmedFile_ = folder / "analytics-sent";
  safe_files::Failure failure;
  if (!safe_files::makePrivateFolder(folder, failure)) {
    spdlog::error("{}: {}; analytics events are kept in memory only", folder.string(), failure.why);
    return;
  }
  if (!load()) return;
  fd_ = safe_files::openAppend(journal_, failure);
  if (fd_ < 0)
    spdlog::error(
        "{}: cannot open the analytics queue for writing ({}); events are kept in "
        "memory only",
        journal_.string(), failure.why);
}

AnalyticsQueue::~AnalyticsQueue() {
  if (fd_ >= 0) ::close(fd_);
}

bool AnalyticsQueue::load() {
  safe_files::Failure failure;
  const safe_files::ReadResult sent =
      safe_files::read(confirmedFile_, kMaxConfirmedBytes, false, failure);
  if (failure.failed()) {
    spdlog::error("{}: {}; events are kept in memory only", confirmedFile_.string(), failure.why);
    return false;
  }
  if (sent.found) {
    // One whole number and its line break, nothing else.
    std::string_view text = sent.bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    long long n = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (sent.size <= kMaxConfirmedBytes && !text.empty() && ec == std::errc() &&
        end == text.data() + text.size() && n >= 0 && n <= json_limits::kMaxCount) {
      confirmed_ = n;
    } else {
      spdlog::warn("{}: not a sequence number; every queued event is sent again",
                   confirmedFile_.string());
    }
  }
  lastSeq_ = confirmed_;
  const safe_files::ReadResult journal =
      safe_files::read(journal_, kMaxJournalBytes, true, failure);
  if (failure.failed()) {
    spdlog::error("{}: {}; events are kept in memory only", journal_.string(), failure.why);
    return false;
  }
  std::string_view text = journal.bytes;
  size_t number = 1;
  const bool cut = journal.size > journal.bytes.size();
  if (cut) {
    // The kept part starts inside a line: that line is dropped with the older ones.
    const size_t first = text.find('\n');
    text = first == std::string_view::npos ? std::string_view() : text.substr(first + 1);
    number = journal.linesSkipped + 2;
    spdlog::warn("{}: larger than {} bytes; the oldest {} events were dropped", journal_.string(),
                 kMaxJournalBytes, journal.linesSkipped + 1);
  }
  std::string kept;
  for (; !text.empty(); ++number) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text = end < text.size() ? text.substr(end + 1) : std::string_view();
    if (line.size() > kMaxLineBytes) {
      spdlog::warn("{}:{}: longer than {} bytes, not a queued event; skipped", journal_.string(),
                   number, kMaxLineBytes);
      continue;
    }
    std::string why;
    nlohmann::json e = json_limits::parse(line, why);
    long long seq = 0;
    const bool event = e.is_object() && e.contains("seq") &&
                       json_limits::integerIn(e["seq"], 1, json_limits::kMaxCount, seq) &&
                       e.contains("name") && e["name"].is_string();
    if (!event) {
      spdlog::warn("{}:{}: not a queued event; skipped", journal_.string(), number);
      continue;
    }
    // Confirmed already (the journal is emptied a moment after the confirmation is written).
    if (seq <= lastSeq_) continue;
    lastSeq_ = seq;
    if (cut) kept.append(line).append("\n");
    events_.push_back(std::move(e));
  }
  // What was dropped leaves the file too, so that it does not grow again from there.
  if (cut) rewriteJournal(kept);
  return true;
}

void AnalyticsQueue::rewriteJournal(const std::string& kept) {
  const std::filesystem::path tmp = journal_.string() + ".tmp";
  safe_files::Failure failure;
  const int fd = safe_files::createFresh(tmp, failure);
  const bool ok = fd >= 0 &&
                  ::write(fd, kept.data(), kept.size()) == static_cast<ssize_t>(kept.size()) &&
                  ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, journal_, ec);
  if (!ok || ec)
    spdlog::warn("{}: could not write the shortened journal; it is shortened again next launch",
                 journal_.string());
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
  if (seq <= confirmed_) return;
  while (!events_.empty() && events_.front()["seq"].get<long long>() <= seq) events_.pop_front();
  confirmed_ = seq;
  writeConfirmed();
  if (events_.empty() && fd_ >= 0 && ::ftruncate(fd_, 0) != 0)
    spdlog::warn("{}: could not empty the sent journal", journal_.string());
}

void AnalyticsQueue::writeConfirmed() {
  if (fd_ < 0) return;
  // Written beside and renamed, so that a kill leaves either the old number or the new one.
  const std::filesystem::path tmp = confirmedFile_.string() + ".tmp";
  safe_files::Failure failure;
  const int fd = safe_files::createFresh(tmp, failure);
  if (fd < 0) {
    spdlog::error("{}: cannot write; confirmed events may be sent again", confirmedFile_.string());
    return;
  }
  const std::string text = std::to_string(confirmed_) + "\n";
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fsync(fd) == 0;
  ::close(fd);
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, confirmedFile_, ec);
  if (!ok || ec)
    spdlog::error("{}: cannot write; confirmed events may be sent again", confirmedFile_.string());
}

}  // namespace platform
