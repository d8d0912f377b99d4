// The files beside the store that a person, another program or a damaged disk may have changed:
// the analytics journal and its confirmed ids (or an older build's confirmed count). A bad line is
// skipped with a warning naming the file and the line; no number read from them overflows; no link
// at their place is followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/store/preference_store.hpp"
#include "platform/analytics_queue.hpp"
#include "platform/crash_reporter.hpp"
#include "platform/safe_files.hpp"
#include "protocol/wire.hpp"
#include "tests/platform/services_test_support.hpp"

namespace {

namespace fs = std::filesystem;

// An event as this build queues it, under its id.
std::string event(const std::string& id, const std::string& params = "{}") {
  return R"({"id": ")" + id + R"(", "name": "match_start", "params": )" + params + "}";
}

// An event as an older build queued it, under a sequence number.
std::string legacyEvent(long long seq, const std::string& params = "{}") {
  return R"({"seq": )" + std::to_string(seq) + R"(, "name": "match_start", "params": )" + params +
         "}";
}

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> ids(const platform::AnalyticsQueue& q) {
  std::vector<std::string> out;
  for (const auto& e : q.oldest(q.size())) out.push_back(e["id"].get<std::string>());
  return out;
}

// The "n" parameter of each queued event, in order.
std::vector<long long> numbers(const platform::AnalyticsQueue& q) {
  std::vector<long long> out;
  for (const auto& e : q.oldest(q.size())) out.push_back(e["params"]["n"].get<long long>());
  return out;
}

TEST(AnalyticsJournal, ALineThatIsNotASoundEventIsSkippedNamingTheLine) {
  // 100,000 arrays deep is 200 KB on one line; 20,000 deep fits under the line limit and is
  // refused for its depth.
  const std::string first = ::protocol::newUuid();
  const std::string last = ::protocol::newUuid();
  const std::string deep =
      event(::protocol::newUuid(), std::string(100000, '[') + std::string(100000, ']'));
  const std::string deepShort =
      event(::protocol::newUuid(), std::string(20000, '[') + std::string(20000, ']'));
  struct Case {
    const char* what;
    std::string line;
  };
  const Case cases[] = {
      {"nested 100,000 deep", deep},
      {"nested 20,000 deep", deepShort},
      {"an older build's seq at the largest 64-bit integer", legacyEvent(9223372036854775807LL)},
      {"an older build's seq beyond it", R"({"seq": 18446744073709551615, "name": "match_start"})"},
      {"an older build's seq of zero", legacyEvent(0)},
      {"an id that is not a UUID", event("1")},
      {"a number beyond every number type",
       R"({"id": ")" + ::protocol::newUuid() + R"(", "name": "x", "params": {"a": 1e999}})"},
      {"a line of 100 KB",
       event(::protocol::newUuid(), "{\"a\": \"" + std::string(100000, 'x') + "\"}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    montest::TempFolder data;
    writeText(data.path / "analytics-events.jsonl",
              event(first) + "\n" + c.line + "\n" + event(last) + "\n");
    montest::LogCapture log;
    platform::AnalyticsQueue queue(data.path);
    EXPECT_EQ(ids(queue), (std::vector<std::string>{first, last}));
    EXPECT_TRUE(svctest::logged(log, (data.path / "analytics-events.jsonl").string() + ":2: "));
    // The queue goes on after the sound events, whatever the skipped line held, and a new event
    // gets an id of its own.
    const std::string added = queue.append({{"name", "match_end"}});
    EXPECT_TRUE(::protocol::isUuid(added));
    EXPECT_EQ(ids(queue), (std::vector<std::string>{first, last, added}));
  }
}

// An older build's confirmed count beyond the counts the game keeps is no count: the events of
// that build are all sent again (the services keep each once) rather than the count overflow.
TEST(AnalyticsJournal, AConfirmedCountOutOfRangeSendsEverythingAgainRatherThanOverflow) {
  for (const std::string count :
       {"9223372036854775807", "99999999999999999999999", "9007199254740992", "-3", "1e999"}) {
    SCOPED_TRACE(count);
    montest::TempFolder data;
    writeText(data.path / "analytics-sent", count + "\n");
    writeText(data.path / "analytics-events.jsonl",
              legacyEvent(1, R"({"n": 1})") + "\n" + legacyEvent(2, R"({"n": 2})") + "\n");
    montest::LogCapture log;
    platform::AnalyticsQueue queue(data.path);
    EXPECT_TRUE(svctest::logged(
        log, "analytics-sent: '" + count + "' is neither an event id nor a sequence number"));
    EXPECT_EQ(numbers(queue), (std::vector<long long>{1, 2}));
    queue.append({{"name", "match_end"}, {"params", {{"n", 3}}}});
    EXPECT_EQ(numbers(queue), (std::vector<long long>{1, 2, 3}));
  }
}

// Links at the files' places are refused, not followed: the files they point at stay as they
// were, and the queue goes on in memory.
TEST(AnalyticsJournal, LinksBesideTheStoreAreNeverFollowed) {
  montest::TempFolder data;
  montest::TempFolder elsewhere;
  const fs::path victim = elsewhere.path / "victim.txt";
  writeText(victim, "the player's own file\n");
  fs::create_symlink(victim, data.path / "analytics-events.jsonl");
  {
    montest::LogCapture log;
    platform::AnalyticsQueue queue(data.path);
    EXPECT_FALSE(queue.persistent());
    EXPECT_TRUE(svctest::logged(log, "analytics-events.jsonl: a symbolic link; not followed"));
    queue.confirm({queue.append({{"name", "match_start"}})});
  }
  EXPECT_EQ(readText(victim), "the player's own file\n");

  // The same for the confirmed ids.
  fs::remove(data.path / "analytics-events.jsonl");
  fs::create_symlink(victim, data.path / "analytics-sent");
  {
    montest::LogCapture log;
    platform::AnalyticsQueue queue(data.path);
    EXPECT_FALSE(queue.persistent());
    EXPECT_TRUE(svctest::logged(log, "analytics-sent: a symbolic link; not followed"));
    queue.confirm({queue.append({{"name", "match_start"}})});
  }
  EXPECT_EQ(readText(victim), "the player's own file\n");
  EXPECT_FALSE(fs::exists(data.path / "analytics-events.jsonl"));

  // Without links the ids are written, and both files emptied once everything is confirmed.
  fs::remove(data.path / "analytics-sent");
  {
    platform::AnalyticsQueue queue(data.path);
    ASSERT_TRUE(queue.persistent());
    const std::string kept = queue.append({{"name", "match_start"}});
    const std::string sent = queue.append({{"name", "match_end"}});
    queue.confirm({sent});
    EXPECT_EQ(readText(data.path / "analytics-sent"), sent + "\n");
    queue.confirm({kept});
  }
  EXPECT_EQ(readText(data.path / "analytics-sent"), "");
  EXPECT_EQ(readText(data.path / "analytics-events.jsonl"), "");

  // A folder, or a pipe, where the journal should be is not a journal.
  fs::remove(data.path / "analytics-events.jsonl");
  fs::create_directory(data.path / "analytics-events.jsonl");
  {
    platform::AnalyticsQueue queue(data.path);
    EXPECT_FALSE(queue.persistent());
  }
  fs::remove(data.path / "analytics-events.jsonl");
  ASSERT_EQ(::mkfifo((data.path / "analytics-events.jsonl").c_str(), 0600), 0);
  {
    platform::AnalyticsQueue queue(data.path);
    EXPECT_FALSE(queue.persistent());
  }
}

// The folder is made at the first event (nothing before it), private whatever the umask.
TEST(AnalyticsJournal, TheFolderIsMadePrivateWhateverTheUmask) {
  montest::TempFolder data;
  const mode_t previous = ::umask(0);
  {
    platform::AnalyticsQueue queue(data.path / "a" / "b");
    EXPECT_FALSE(fs::exists(data.path / "a"));
    queue.append({{"name", "match_start"}});
  }
  ::umask(0777);
  { platform::AnalyticsQueue(data.path / "c").append({{"name", "match_start"}}); }
  ::umask(previous);
  for (const fs::path& f : {data.path / "a", data.path / "a" / "b", data.path / "c"}) {
    SCOPED_TRACE(f.string());
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  struct stat st {};
  ASSERT_EQ(::stat((data.path / "c" / "analytics-events.jsonl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The store makes the folder it and the files beside it share: private too.
TEST(AnalyticsJournal, TheStoresOwnFolderIsMadePrivateToo) {
  montest::TempFolder data;
  const mode_t previous = ::umask(0);
  { engine::PreferenceStore store(data.path / "x" / "nutmeg" / "prefs.db"); }
  ::umask(previous);
  for (const fs::path& f : {data.path / "x", data.path / "x" / "nutmeg"}) {
    SCOPED_TRACE(f.string());
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

// A journal grown past its cap keeps its newest events, says how many old ones went, and is
// shortened on disk (written beside: a link at the side name is replaced, not followed) so that
// it does not grow on from there. Another instance that had the old file open appends to the
// shortened one.
TEST(AnalyticsJournal, AJournalBeyondItsCapKeepsTheNewestEvents) {
  montest::TempFolder data;
  montest::TempFolder elsewhere;
  const fs::path victim = elsewhere.path / "victim.txt";
  writeText(victim, "the player's own file\n");
  const fs::path journal = data.path / "analytics-events.jsonl";
  fs::create_symlink(victim, data.path / "analytics-events.jsonl.tmp");
  const std::string params = "{\"pad\": \"" + std::string(200, 'p') + "\"}";
  const long long count = 30000;  // about 7 MB
  // An instance with the journal open before it grew beyond its cap.
  platform::AnalyticsQueue earlier(data.path);
  std::vector<std::string> written{earlier.append({{"name", "match_start"}})};
  {
    std::ofstream out(journal, std::ios::binary | std::ios::app);
    for (long long s = 1; s <= count; ++s) {
      written.push_back(::protocol::newUuid());
      out << event(written.back(), params) << "\n";
    }
  }
  const auto before = fs::file_size(journal);
  montest::LogCapture log;
  platform::AnalyticsQueue queue(data.path);
  ASSERT_GT(queue.size(), 0u);
  const long long dropped = count + 1 - static_cast<long long>(queue.size());
  EXPECT_GT(dropped, 0);
  EXPECT_TRUE(
      svctest::logged(log, "analytics-events.jsonl: larger than 4194304 bytes; the oldest " +
                               std::to_string(dropped) + " events were dropped"));
  const auto kept = ids(queue);
  EXPECT_EQ(kept.front(), written[static_cast<size_t>(dropped)]);
  EXPECT_EQ(kept.back(), written.back());
  EXPECT_LT(fs::file_size(journal), before);
  EXPECT_LE(fs::file_size(journal), 4u * 1024 * 1024);
  EXPECT_EQ(readText(victim), "the player's own file\n");
  // The shortened file reads back as the same events, with nothing dropped a second time.
  EXPECT_EQ(ids(platform::AnalyticsQueue(data.path)), kept);
  // What both instances append after it goes to the shortened file, not the one it replaced.
  const std::string added = queue.append({{"name", "match_end"}});
  const std::string addedEarlier = earlier.append({{"name", "match_end"}});
  std::istringstream lines(readText(journal));
  std::vector<std::string> tail;
  for (std::string line; std::getline(lines, line);) tail.push_back(line);
  ASSERT_GE(tail.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(tail[tail.size() - 2])["id"], added);
  EXPECT_EQ(nlohmann::json::parse(tail.back())["id"], addedEarlier);
}

// A crash report is sent as the game wrote it: a link named like a report (to a secret of the
// player's) is not one, and a crash folder that is a link is not the game's.
TEST(CrashReportsBesideTheStore, LinksAreNotReportsAndOnlyTheSentPartIsRead) {
  montest::TempFolder data;
  montest::TempFolder elsewhere;
  const fs::path secret = elsewhere.path / "secret.txt";
  writeText(secret, "password\n");
  fs::create_directories(data.path / "crashes");
  fs::create_symlink(secret, data.path / "crashes" / "crash-1-1.txt");
  writeText(data.path / "crashes" / "crash-1-2.txt", "signal 11 SIGSEGV\n");
  platform::CrashReporter reporter(data.path / "crashes", "test 1");
  EXPECT_EQ(reporter.keptReports(), std::vector<fs::path>{data.path / "crashes" / "crash-1-2.txt"});

  montest::TempFolder linked;
  fs::create_directory_symlink(data.path / "crashes", linked.path / "crashes");
  platform::CrashReporter throughLink(linked.path / "crashes", "test 1");
  montest::LogCapture log;
  EXPECT_TRUE(throughLink.keptReports().empty());
  throughLink.enableCollection();
  EXPECT_FALSE(throughLink.collectionEnabled());
  EXPECT_TRUE(
      svctest::logged(log, "crashes: a symbolic link; not followed; crash collection stays off"));

  // A report of 100 MB: only the 64 KiB that are sent are read.
  const fs::path big = data.path / "crashes" / "crash-2-1.txt";
  { std::ofstream(big, std::ios::binary) << "signal 11 SIGSEGV\n"; }
  fs::resize_file(big, 100u * 1024 * 1024);
  platform::safe_files::Failure failure;
  const auto read = platform::safe_files::read(big, 64 * 1024, false, failure);
  EXPECT_FALSE(failure.failed());
  EXPECT_EQ(read.size, 100u * 1024 * 1024);
  EXPECT_EQ(read.bytes.size(), 64u * 1024);
  EXPECT_TRUE(read.bytes.starts_with("signal 11 SIGSEGV\n"));
  const auto viaLink =
      platform::safe_files::read(data.path / "crashes" / "crash-1-1.txt", 64, false, failure);
  EXPECT_FALSE(viaLink.found);
  EXPECT_EQ(failure.why, "a symbolic link; not followed");
}

}  // namespace
