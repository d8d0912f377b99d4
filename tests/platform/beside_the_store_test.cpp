// The files beside the store that a person, another program or a damaged disk may have changed:
// the analytics journal and its confirmed count. A bad line is skipped with a warning naming the
// file and the line; no number read from them overflows; no link at their place is followed.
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
#include "tests/platform/services_test_support.hpp"

namespace {

namespace fs = std::filesystem;

std::string event(long long seq, const std::string& params = "{}") {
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

std::vector<long long> seqs(const platform::AnalyticsQueue& q) {
  std::vector<long long> out;
  for (const auto& e : q.oldest(q.size())) out.push_back(e["seq"].get<long long>());
  return out;
}

TEST(AnalyticsJournal, ALineThatIsNotASoundEventIsSkippedNamingTheLine) {
  // 100,000 arrays deep is 200 KB on one line; 20,000 deep fits under the line limit and is
  // refused for its depth.
  const std::string deep = event(2, std::string(100000, '[') + std::string(100000, ']'));
  const std::string deepShort = event(3, std::string(20000, '[') + std::string(20000, ']'));
  struct Case {
    const char* what;
    std::string line;
  };
  const Case cases[] = {
      {"nested 100,000 deep", deep},
      {"nested 20,000 deep", deepShort},
      {"a seq at the largest 64-bit integer", event(9223372036854775807LL)},
      {"a seq beyond it", R"({"seq": 18446744073709551615, "name": "match_start"})"},
      {"a seq of zero", event(0)},
      {"a number beyond every number type", R"({"seq": 4, "name": "x", "params": {"a": 1e999}})"},
      {"a line of 100 KB", event(5, "{\"a\": \"" + std::string(100000, 'x') + "\"}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    montest::TempFolder data;
    writeText(data.path / "analytics-events.jsonl",
              event(1) + "\n" + c.line + "\n" + event(7) + "\n");
    montest::LogCapture log;
    platform::AnalyticsQueue queue(data.path);
    EXPECT_EQ(seqs(queue), (std::vector<long long>{1, 7}));
    EXPECT_TRUE(svctest::logged(log, (data.path / "analytics-events.jsonl").string() + ":2: "));
    // The next event follows the highest sound one, whatever the skipped line held.
    EXPECT_EQ(queue.append({{"name", "match_end"}}), 8);
  }
}

TEST(AnalyticsJournal, AConfirmedCountOutOfRangeSendsEverythingAgainRatherThanOverflow) {
  for (const std::string count : {"9223372036854775807", "9007199254740992", "-3", "1e999"}) {
    SCOPED_TRACE(count);
    montest::TempFolder data;
    writeText(data.path / "analytics-sent", count + "\n");
    writeText(data.path / "analytics-events.jsonl", event(1) + "\n" + event(2) + "\n");
    montest::LogCapture log;
    platform::AnalyticsQueue queue(data.path);
    EXPECT_TRUE(svctest::logged(log, "analytics-sent: not a sequence number"));
    EXPECT_EQ(seqs(queue), (std::vector<long long>{1, 2}));
    EXPECT_EQ(queue.append({{"name", "match_end"}}), 3);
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
    queue.append({{"name", "match_start"}});
    queue.confirm(1);
  }
  EXPECT_EQ(readText(victim), "the player's own file\n");

  // The confirmed count is written beside and renamed: a link at the side name is replaced.
  fs::remove(data.path / "analytics-events.jsonl");
  fs::create_symlink(victim, data.path / "analytics-sent.tmp");
  {
    platform::AnalyticsQueue queue(data.path);
    ASSERT_TRUE(queue.persistent());
    queue.append({{"name", "match_start"}});
    queue.confirm(1);
  }
  EXPECT_EQ(readText(victim), "the player's own file\n");
  EXPECT_EQ(readText(data.path / "analytics-sent"), "1\n");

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

TEST(AnalyticsJournal, TheFolderIsMadePrivateWhateverTheUmask) {
  montest::TempFolder data;
  const mode_t previous = ::umask(0);
  { platform::AnalyticsQueue queue(data.path / "a" / "b"); }
  ::umask(0777);
  { platform::AnalyticsQueue queue(data.path / "c"); }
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
// shortened on disk so that it does not grow on from there.
TEST(AnalyticsJournal, AJournalBeyondItsCapKeepsTheNewestEvents) {
  montest::TempFolder data;
  const fs::path journal = data.path / "analytics-events.jsonl";
  const std::string params = "{\"pad\": \"" + std::string(200, 'p') + "\"}";
  const long long count = 30000;  // about 7 MB
  {
    std::ofstream out(journal, std::ios::binary);
    for (long long s = 1; s <= count; ++s) out << event(s, params) << "\n";
  }
  const auto before = fs::file_size(journal);
  montest::LogCapture log;
  platform::AnalyticsQueue queue(data.path);
  ASSERT_GT(queue.size(), 0u);
  const long long dropped = count - static_cast<long long>(queue.size());
  EXPECT_GT(dropped, 0);
  EXPECT_TRUE(
      svctest::logged(log, "analytics-events.jsonl: larger than 4194304 bytes; the oldest " +
                               std::to_string(dropped) + " events were dropped"));
  const auto kept = seqs(queue);
  EXPECT_EQ(kept.front(), dropped + 1);
  EXPECT_EQ(kept.back(), count);
  EXPECT_LT(fs::file_size(journal), before);
  EXPECT_LE(fs::file_size(journal), 4u * 1024 * 1024);
  // The shortened file reads back as the same events, with nothing dropped a second time.
  EXPECT_EQ(queue.append({{"name", "match_end"}}), count + 1);
  platform::AnalyticsQueue again(data.path);
  EXPECT_EQ(again.size(), queue.size());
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
