/*
 * Exercises a key-value preference store against real files: typed reads, literal storage, damage
 * handling, loss of write access and several processes sharing one file. Most tests write through
 * one store object, destroy it and open a second on the same path, so that what is checked comes
 * from disk and not from memory. Where a kill, a refused write, another user or several instances
 * are needed, the test forks and the child reports through a pipe or its exit code. Children leave
 * with _exit, so they never run the parent's cleanup or the test framework's. LogCapture counts
 * logged errors, and movedAside shows which files were renamed.
 */
#include "engine/store/preference_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/store/preference_service.hpp"
#include "tests/temp_folder.hpp"

namespace fs = std::filesystem;
using engine::PreferenceService;
using engine::PreferenceStore;

namespace {

// The base class takes its mutex before it calls sink_it_, so the vector needs no lock of its own
// while messages arrive. Reading it is not locked and belongs after the logging calls have
// returned.
class CapturingSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> errors;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // Warnings and lower levels are dropped, so an empty list means no errors, not silence. The
    // payload is a view into the logger's buffer and has to be copied to outlive the call.
    if (msg.level >= spdlog::level::err)
      errors.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
};

// Routes the default logger into a sink for the lifetime of the object.
class LogCapture {
 public:
  // The current default logger is fetched in the initialiser list, before the body replaces it;
  // the destructor needs it to put things back.
  LogCapture() : sink_(std::make_shared<CapturingSink>()), previous_(spdlog::default_logger()) {
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink_));
  }
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  const std::vector<std::string>& errors() const { return sink_->errors; }

 private:
  std::shared_ptr<CapturingSink> sink_;
  std::shared_ptr<spdlog::logger> previous_;
};

// A file that is missing or cannot be opened gives an empty string, so comparing with non-empty
// text also proves that the file exists.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, so the bytes are written out
// before the function returns. The parent folder must exist already; a failed open is not
// reported.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since it would match everywhere. Callers here
// swap words of equal length, such as "prefs" for "other", which keeps every offset in a database
// file unchanged.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Throws if the folder does not exist. The order of the result is whatever the directory gives, so
// callers look only at its size.
std::vector<fs::path> movedAside(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      out.push_back(entry.path());
    }
  }
  return out;
}

class PreferenceStoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store's folder does not exist yet: the store makes it.
    folder_ = temp_.path / "prefs";
    file_ = folder_ / "prefs.db";
  }

  // A sound preference file with enough rows to span several pages.
  std::string soundFileBytes() {
    {
      // The inner scope destroys the store before the file is read, because only the main file is
      // copied and not a journal beside it.
      PreferenceStore store(file_);
      // 300 values of 40 characters are 12000 bytes before any overhead. The damage case that cuts
      // at offset 8192 relies on this, as substr throws when it starts past the end.
      for (int i = 0; i < 300; ++i)
        store.setString("team" + std::to_string(i), std::string(40, 'x'));
      store.setInt("ScoreLocal", 3);
    }
    std::string bytes = readBytes(file_);
    // Removing the file leaves the path free for the caller, but the folder the store made stays.
    fs::remove(file_);
    return bytes;
  }

  test_support::TempFolder temp_{"nutmeg-prefs"};
  fs::path folder_;
  fs::path file_;
};

// Both typed getters run in every case, so each row carries a fallback and an expected result for
// both types. An int stored under the key must leave the string getter with its fallback, and the
// other way round.
struct ReadCase {
  const char* name;
  std::function<void(PreferenceStore&)> write;
  const char* key;
  int absentInt;
  std::string absentString;
  int wantInt;
  std::string wantString;
  bool wantKey;
};

TEST_F(PreferenceStoreFile, ReadsAreTypedAndAbsentValuesApply) {
  const ReadCase cases[] = {
      {"never written", [](PreferenceStore&) {}, "k", 0, "", 0, "", false},
      {"never written, caller's absent", [](PreferenceStore&) {}, "k", -7, "none", -7, "none",
       false},
      {"int", [](PreferenceStore& s) { s.setInt("k", 42); }, "k", -1, "none", 42, "none", true},
      {"int zero is a value", [](PreferenceStore& s) { s.setInt("k", 0); }, "k", -1, "none", 0,
       "none", true},
      {"highest int", [](PreferenceStore& s) { s.setInt("k", INT_MAX); }, "k", 0, "", INT_MAX, "",
       true},
      {"lowest int", [](PreferenceStore& s) { s.setInt("k", INT_MIN); }, "k", 0, "", INT_MIN, "",
       true},
      {"string", [](PreferenceStore& s) { s.setString("k", "Spain"); }, "k", 5, "none", 5, "Spain",
       true},
      {"empty string is a value", [](PreferenceStore& s) { s.setString("k", {}); }, "k", 3, "none",
       3, "", true},
      {"string replaced by int",
       [](PreferenceStore& s) {
         // A key holds one value of one type: after the second write the string is gone and
         // getString gives "none", not "true" or "1".
         s.setString("k", "true");
         s.setInt("k", 1);
       },
       "k", 0, "none", 1, "none", true},
      {"int replaced by string",
       [](PreferenceStore& s) {
         s.setInt("k", 1);
         s.setString("k", "true");
       },
       "k", -1, "", -1, "true", true},
      {"same value written again",
       [](PreferenceStore& s) {
         s.setInt("k", 2);
         s.setInt("k", 2);
       },
       "k", 0, "", 2, "", true},
      {"deleted key",
       [](PreferenceStore& s) {
         s.setInt("k", 4);
         s.setString("other", "kept");
         s.deleteKey("k");
       },
       "k", -1, "none", -1, "none", false},
      {"deleting leaves other keys",
       [](PreferenceStore& s) {
         s.setInt("k", 4);
         s.setString("other", "kept");
         s.deleteKey("other");
       },
       "k", 0, "", 4, "", true},
      {"deleteAll",
       [](PreferenceStore& s) {
         s.setInt("k", 4);
         s.setString("s", "x");
         s.deleteAll();
       },
       "k", -1, "none", -1, "none", false},
      {"written after deleteAll",
       [](PreferenceStore& s) {
         s.setInt("k", 4);
         s.deleteAll();
         s.setString("k", "again");
       },
       "k", 0, "", 0, "again", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case begins without a folder, so nothing stored by the case before can satisfy its
    // checks.
    fs::remove_all(folder_);
    {
      PreferenceStore store(file_);
      ASSERT_TRUE(store.persistent());
      c.write(store);
      EXPECT_EQ(store.getInt(c.key, c.absentInt), c.wantInt);
      EXPECT_EQ(store.getString(c.key, c.absentString), c.wantString);
      EXPECT_EQ(store.hasKey(c.key), c.wantKey);
    }
    // The first store is already destroyed, so the same three answers must now come from the file.
    PreferenceStore reopened(file_);
    EXPECT_EQ(reopened.getInt(c.key, c.absentInt), c.wantInt) << "after reopening";
    EXPECT_EQ(reopened.getString(c.key, c.absentString), c.wantString) << "after reopening";
    EXPECT_EQ(reopened.hasKey(c.key), c.wantKey) << "after reopening";
  }
}

TEST_F(PreferenceStoreFile, KeysAndValuesAreStoredLiterally) {
  // Each text serves as a key and as a value. The last one is given an explicit length of 10,
  // because its embedded zero byte would otherwise end it after three characters.
  const std::vector<std::string> texts = {
      "it's",
      "\"quoted\"",
      "'; DROP TABLE prefs; --",
      "x' OR '1'='1",
      "k'); DELETE FROM prefs; INSERT INTO prefs VALUES('a','int',1,NULL); --",
      "%",
      "a_c",
      "abc",
      "",
      "?1",
      "Türkiye 🇹🇷",
      std::string("nul\0inside", 10),
  };
  {
    PreferenceStore store(file_);
    store.setInt("sentinel", 7);
    // Every key gets the next text as its value and the last wraps round to the first, so "it's"
    // holds "\"quoted\"" and "nul\0inside" holds "it's". A key and its value always differ, which
    // exposes a mix-up of the two.
    for (size_t i = 0; i < texts.size(); ++i) {
      store.setString(texts[i], texts[(i + 1) % texts.size()]);
    }
    // Wildcards must not reach other keys: "a_c" and "%" would match "abc" in a LIKE.
    store.deleteKey("a_c");
    store.deleteKey("%");
  }
  PreferenceStore store(file_);
  EXPECT_EQ(store.getInt("sentinel"), 7);
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    // Deletion goes by key alone: "%" is gone as a key but is still the value of the text before
    // it.
    const bool deleted = texts[i] == "a_c" || texts[i] == "%";
    EXPECT_EQ(store.hasKey(texts[i]), !deleted);
    // The fallback must differ from every stored text. The key "abc" holds an empty string, so an
    // empty fallback could not tell a lost value from a kept one.
    EXPECT_EQ(store.getString(texts[i], "<absent>"),
              deleted ? "<absent>" : texts[(i + 1) % texts.size()]);
  }
  // One of the texts holds an INSERT for a row with the key 'a'. Finding that key would mean the
  // text was run as SQL.
  EXPECT_FALSE(store.hasKey("a"));
}

// The child reports an index only after both of its writes have returned, so each index the parent
// reads names writes that must survive the kill.
TEST_F(PreferenceStoreFile, EveryReturnedWriteSurvivesAKill) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    PreferenceStore store(file_);
    // The bound is far above the 300 reports the parent waits for, so that the kill finds the
    // child still writing.
    for (int i = 0; i < 1000000; ++i) {
      store.setInt("n" + std::to_string(i), i);
      store.setString("last", std::to_string(i));
      if (write(pipeEnds[1], &i, sizeof i) != sizeof i) _exit(2);
    }
    _exit(0);
  }
  // The parent has to drop its own copy of the write end, or the draining loop below would never
  // see the end of the pipe and would hang.
  close(pipeEnds[1]);
  int last = -1;
  int index = 0;
  while (last < 300 && read(pipeEnds[0], &index, sizeof index) == sizeof index) last = index;
  kill(child, SIGKILL);
  // Whatever is still in the pipe was reported before the kill.
  while (read(pipeEnds[0], &index, sizeof index) == sizeof index) last = index;
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that ended by itself would have closed its store in good order or failed, and would
  // prove nothing about a kill.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
  ASSERT_GE(last, 300);

  LogCapture log;
  PreferenceStore store(file_);
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(log.errors().empty());
  EXPECT_TRUE(movedAside(folder_).empty());
  for (int i = 0; i <= last; ++i) {
    ASSERT_EQ(store.getInt("n" + std::to_string(i), -1), i) << "write " << i << " was lost";
  }
  // The stored value may be ahead of the last report. If the child is killed after storing "301"
  // but before writing 301 to the pipe, last is 300 and the store holds 301.
  EXPECT_GE(std::stoi(store.getString("last", "-1")), last);
}

// Takes the bytes of a sound file and returns what is to be written in its place. A case may
// ignore its input and make up its own bytes.
struct DamageCase {
  const char* name;
  std::function<std::string(const std::string& sound)> damage;
};

TEST_F(PreferenceStoreFile, DamagedFileIsMovedAsideIntactAndDefaultsRead) {
  const std::string sound = soundFileBytes();
  const DamageCase cases[] = {
      {"garbage bytes",
       [](const std::string&) {
         // The fixed seed gives the same garbage on every run, so a failure can be repeated.
         std::mt19937 gen(7);
         std::string bytes(5000, '\0');
         for (char& b : bytes) b = static_cast<char>(gen());
         return bytes;
       }},
      {"a text file", [](const std::string&) { return std::string("ScoreLocal=3\n"); }},
      {"cut short", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
      {"overwritten page",
       [](const std::string& s) {
         // Bytes 4096 to 8191 are overwritten and the length stays the same, so the header at the
         // start of the file is still sound and the damage sits further in.
         return s.substr(0, 4096) + std::string(4096, '\xAB') + s.substr(8192);
       }},
      {"foreign table", [](const std::string& s) { return replaceAll(s, "prefs", "other"); }},
      {"other columns",
       [](const std::string& s) { return replaceAll(s, "int_value", "int_count"); }},
      {"newer layout version",
       [](const std::string& s) {
         std::string bytes = s;
         bytes[63] = 7;  // the header's user version, big-endian at offset 60
         return bytes;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Every case starts from the same sound bytes, so damage does not add up from one case to the
    // next.
    const std::string damaged = c.damage(sound);
    writeBytes(file_, damaged);
    {
      LogCapture log;
      PreferenceStore store(file_);
      EXPECT_TRUE(store.persistent());
      EXPECT_EQ(store.getInt("ScoreLocal", -1), -1);
      // The sound file held team0. Some kinds of damage leave that row's bytes in place, yet the
      // fresh store must start empty and not carry over part of the old one.
      EXPECT_FALSE(store.hasKey("team0"));
      store.setInt("ScoreVisit", 2);

      // The folder was emptied for this case, so the first number is free.
      const fs::path aside = fs::path(file_.string() + ".corrupt-1");
      EXPECT_EQ(readBytes(aside), damaged) << "the damaged bytes were not kept";
      // This has to stop the test on failure, because the next two lines index the first error.
      ASSERT_EQ(log.errors().size(), 1u);
      EXPECT_NE(log.errors()[0].find(file_.string()), std::string::npos) << log.errors()[0];
      EXPECT_NE(log.errors()[0].find(aside.string()), std::string::npos) << log.errors()[0];
    }
    PreferenceStore reopened(file_);
    EXPECT_EQ(reopened.getInt("ScoreVisit"), 2) << "the fresh file does not keep values";
    // Still one file after the second opening: the replacement was accepted as sound and was not
    // moved aside in turn.
    EXPECT_EQ(movedAside(folder_).size(), 1u);
  }
}

// With 1 and 2 taken, the damaged file must get number 3, and the two older files must keep their
// contents.
TEST_F(PreferenceStoreFile, EarlierMovedAsideFilesAreNeverOverwritten) {
  fs::create_directories(folder_);
  writeBytes(fs::path(file_.string() + ".corrupt-1"), "first");
  writeBytes(fs::path(file_.string() + ".corrupt-2"), "second");
  writeBytes(file_, "third");
  PreferenceStore store(file_);
  EXPECT_EQ(readBytes(file_.string() + ".corrupt-1"), "first");
  EXPECT_EQ(readBytes(file_.string() + ".corrupt-2"), "second");
  EXPECT_EQ(readBytes(file_.string() + ".corrupt-3"), "third");
}

TEST_F(PreferenceStoreFile, EmptyFileIsTakenAsNew) {
  fs::create_directories(folder_);
  // SQLite takes a file of zero length as an empty database, so this is not damage: no error is
  // logged and nothing is moved.
  writeBytes(file_, "");
  LogCapture log;
  {
    PreferenceStore store(file_);
    store.setString("privacyPolicyConfirmed", "true");
  }
  EXPECT_EQ(PreferenceStore(file_).getString("privacyPolicyConfirmed"), "true");
  EXPECT_TRUE(log.errors().empty());
  EXPECT_TRUE(movedAside(folder_).empty());
}

// The store keeps the services' session token, so a store it creates is readable by the player
// alone, and so are the journal files beside it.
TEST_F(PreferenceStoreFile, ANewStoreIsThePlayersAlone) {
  {
    PreferenceStore store(file_);
    store.setString("ServicesToken", "secret");
    // The check runs while the store is open, since SQLite normally removes the -wal file when the
    // last connection closes. A journal that does not exist is skipped.
    for (const fs::path& f : {file_, fs::path(file_.string() + "-wal")}) {
      if (!fs::exists(f)) continue;
      const fs::perms p = fs::status(f).permissions();
      EXPECT_EQ(p & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << f;
    }
  }
  EXPECT_EQ(PreferenceStore(file_).getString("ServicesToken"), "secret");
}

TEST_F(PreferenceStoreFile, UncreatableFileKeepsValuesInMemory) {
  fs::create_directories(folder_);
  writeBytes(folder_ / "plain", "not a folder");
  // The path runs through a regular file, so its folders cannot be created even by root, whom
  // permissions would not stop.
  const fs::path impossible = folder_ / "plain" / "nutmeg" / "prefs.db";
  LogCapture log;
  PreferenceStore store(impossible);
  EXPECT_FALSE(store.persistent());
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find(impossible.string()), std::string::npos) << log.errors()[0];

  store.setInt("SFXMuted", 1);
  store.setString("selected_team_player", "Brazil");
  store.setInt("gone", 1);
  store.deleteKey("gone");
  EXPECT_EQ(store.getInt("SFXMuted"), 1);
  // Reads stay typed in memory as well: an int under the key leaves the string getter with its
  // fallback.
  EXPECT_EQ(store.getString("SFXMuted", "none"), "none");
  EXPECT_EQ(store.getString("selected_team_player"), "Brazil");
  EXPECT_FALSE(store.hasKey("gone"));
  store.deleteAll();
  EXPECT_FALSE(store.hasKey("SFXMuted"));
  EXPECT_EQ(readBytes(folder_ / "plain"), "not a folder");
}

// The disk refusing a write mid-session must not lose what the game has already stored or the
// value just set; a forked child gets a file size limit that makes the next write fail.
TEST_F(PreferenceStoreFile, FailedWriteFallsBackToMemoryForTheSession) {
  {
    // This store is closed before the fork, because an SQLite connection must not be carried over
    // into a child process.
    PreferenceStore store(file_);
    store.setInt("totalscore", 200);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    spdlog::set_level(spdlog::level::off);
    PreferenceStore store(file_);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error that the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    // One byte is enough to make any real write fail. The limit is set after the store has opened,
    // so opening works and the failure comes mid-session.
    const rlimit limit{1, 1};
    setrlimit(RLIMIT_FSIZE, &limit);
    store.setString("RateSubmitted", std::string(20000, 't'));
    if (store.persistent()) _exit(10);
    if (store.getString("RateSubmitted") != std::string(20000, 't')) _exit(11);
    // This value was written by an earlier store, so it must have been taken over from the file
    // when the store turned to memory.
    if (store.getInt("totalscore") != 200) _exit(12);
    store.setInt("totalscore", 400);
    if (store.getInt("totalscore") != 400) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 still on disk, 11 lost the failed write, "
                                       "12 lost an earlier value, 13 memory write failed";
  PreferenceStore store(file_);
  // The child's 400 lived only in its memory, so the file still holds the 200 from before the
  // failure.
  EXPECT_EQ(store.getInt("totalscore"), 200);
  EXPECT_FALSE(store.hasKey("RateSubmitted"));
}

// Runs `check` in a child process that file permissions apply to (as root it becomes nobody) and
// gives its exit code, or -1 when it did not exit.
int asUnprivilegedChild(const std::function<int()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    spdlog::set_level(spdlog::level::off);
    // The group has to change first: once setuid has given up root, the process may no longer
    // change its group. Without root the check runs as the current user.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    // Only the low eight bits of the result reach the parent, so checks must return values from 0
    // to 255.
    _exit(check());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Does nothing without root, where the child runs as the same user who made the files. Only the
// path itself changes owner, not what lies in it. A failed assertion returns from this helper but
// does not stop the calling test.
void giveToNobody(const fs::path& path) {
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
}

// The unprivileged child must be able to walk down to the test's files.
void letEveryoneThrough(const fs::path& folder) {
  // Execute permission alone lets others pass through the folder without listing it. The rights it
  // already has are kept.
  fs::permissions(folder, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
}

// Only a file that SQLite reports damaged is moved aside; a folder, a file the game may not
// read, or a sound store in a folder it may not write are left exactly as they are.
TEST_F(PreferenceStoreFile, WhatIsNotDamagedIsNeverMovedAside) {
  letEveryoneThrough(temp_.path);
  fs::create_directories(folder_ / "prefs-folder");
  writeBytes(folder_ / "prefs-folder" / "keep.txt", "mine");
  {
    LogCapture log;
    PreferenceStore store(folder_ / "prefs-folder");
    EXPECT_FALSE(store.persistent());
    store.setInt("SFXMuted", 1);
    EXPECT_EQ(store.getInt("SFXMuted"), 1);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("is a folder"), std::string::npos) << log.errors()[0];
  }
  EXPECT_EQ(readBytes(folder_ / "prefs-folder" / "keep.txt"), "mine");
  EXPECT_TRUE(movedAside(folder_).empty());

  // A sound store the game may not read, in a folder it may write.
  const std::string sound = soundFileBytes();
  const fs::path unreadable = folder_ / "unreadable.db";
  writeBytes(unreadable, sound);
  fs::permissions(unreadable, fs::perms::none);
  // The child now owns the folder and could rename the file, though it cannot read it. Only the
  // store's own restraint keeps the file in place.
  giveToNobody(folder_);
  EXPECT_EQ(asUnprivilegedChild([&] {
              PreferenceStore store(unreadable);
              if (store.persistent()) return 10;
              store.setInt("ScoreLocal", 9);
              return store.getInt("ScoreLocal") == 9 ? 0 : 11;
            }),
            0);
  // Only root reads a file it made unreadable: give the owner back its rights to look.
  fs::permissions(unreadable, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readBytes(unreadable), sound) << "the file was touched";
  EXPECT_TRUE(movedAside(folder_).empty());

  // A sound store in write-ahead mode, in a folder the game may not write: its values are read.
  const fs::path shelf = folder_ / "shelf";
  fs::create_directories(shelf);
  writeBytes(shelf / "prefs.db", sound);
  {
    PreferenceStore store(shelf / "prefs.db");  // leaves the file in write-ahead mode
    ASSERT_EQ(store.getInt("ScoreLocal", -1), 3);
  }
  // As the owner the child can read the database, so the folder is the only thing that stands in
  // its way.
  giveToNobody(shelf / "prefs.db");
  // This replaces the permissions and leaves nobody the write bit. SQLite then cannot create the
  // -wal and -shm files it wants beside a database in write-ahead mode.
  fs::permissions(shelf, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  EXPECT_EQ(asUnprivilegedChild([&] {
              PreferenceStore store(shelf / "prefs.db");
              if (store.persistent()) return 10;
              // The store reports that it is not persistent and must still serve what the file
              // holds, not start out empty.
              if (store.getInt("ScoreLocal", -1) != 3) return 11;
              if (store.getString("team299") != std::string(40, 'x')) return 12;
              store.setInt("ScoreLocal", 4);
              return store.getInt("ScoreLocal") == 4 ? 0 : 13;
            }),
            0)
      << "10 writable, 11 and 12 the stored values were not read, 13 memory write failed";
  // The folder becomes writable again before the parent opens a store in it. That store must find
  // 3, as the child's 4 stayed in memory.
  fs::permissions(shelf, fs::perms::owner_all);
  EXPECT_TRUE(movedAside(shelf).empty());
  EXPECT_EQ(PreferenceStore(shelf / "prefs.db").getInt("ScoreLocal", -1), 3);
}

// A damaged file whose journal cannot go with it stays where it is, and so does the journal:
// nothing is renamed alone and nothing is deleted. In a folder with the sticky bit only a file's
// owner may rename it; the journal here belongs to someone else.
TEST_F(PreferenceStoreFile, DamagedFileWhoseJournalCannotMoveStaysWithIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs two users: run as root";
  letEveryoneThrough(temp_.path);
  fs::create_directories(folder_);
  // Everyone may create files here, but the sticky bit lets the child rename only what it owns.
  fs::permissions(folder_, fs::perms::all | fs::perms::sticky_bit);
  writeBytes(file_, "ScoreLocal=3\n");
  // The child owns the database and could move it alone, while the journal written next stays with
  // root. The test demands that neither is moved.
  giveToNobody(file_);
  const fs::path journal = folder_ / "prefs.db-wal";
  writeBytes(journal, "someone else's journal");
  EXPECT_EQ(asUnprivilegedChild([&] {
              PreferenceStore store(file_);
              if (store.persistent()) return 10;
              store.setInt("ScoreLocal", 1);
              return store.getInt("ScoreLocal") == 1 ? 0 : 11;
            }),
            0);
  EXPECT_EQ(readBytes(file_), "ScoreLocal=3\n");
  EXPECT_EQ(readBytes(journal), "someone else's journal");
  EXPECT_TRUE(movedAside(folder_).empty());
}

// Pairs written together are never found half-written, however the writer is stopped.
TEST_F(PreferenceStoreFile, ValuesWrittenTogetherSurviveAKillTogether) {
  // The rounds share one file, so each writer also opens what a killed one left behind.
  for (int round = 0; round < 5; ++round) {
    int written[2];
    ASSERT_EQ(pipe(written), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(written[0]);
      PreferenceStore store(file_);
      for (int i = 0;; ++i) {
        // The id and the name always come from the same i, so any stored pair must match, such as
        // 5 with "team5". Which pair is found depends on when the kill lands and is not checked.
        store.setValues({{"selected_team_player_id", i % 16},
                         {"selected_team_player", "team" + std::to_string(i % 16)}});
        // Some writes are in; the kill then lands wherever the writer is.
        if (i == 2 + round && write(written[1], "w", 1) != 1) _exit(97);
      }
    }
    // With this copy closed, a child that dies early makes the read below return 0 instead of
    // blocking for ever.
    close(written[1]);
    char mark = 0;
    ASSERT_EQ(read(written[0], &mark, 1), 1) << "the writer ended before its writes";
    close(written[0]);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the writer is gone also means its file locks are released before the store is
    // opened here.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    PreferenceStore store(file_);
    const int id = store.getInt("selected_team_player_id", -1);
    EXPECT_GE(id, 0) << "round " << round;
    EXPECT_EQ(store.getString("selected_team_player"), "team" + std::to_string(id))
        << "round " << round;
  }
}

// Instances that start together on a store that does not exist yet all get it, each waiting
// for the others rather than giving up.
TEST_F(PreferenceStoreFile, InstancesStartingTogetherOnANewStoreAllGetIt) {
  constexpr int kInstances = 6;
  for (int round = 0; round < 10; ++round) {
    fs::remove_all(folder_);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kInstances; ++i) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Each child inherits the write end, and the gate opens only when every copy is closed.
        // One child keeping its own would hold back all the others, itself included.
        close(gate[1]);
        char go = 0;
        if (read(gate[0], &go, 1) != 0) _exit(98);  // the gate opens when the parent closes it
        LogCapture log;
        PreferenceStore store(file_);
        store.setValues(
            {{"n" + std::to_string(i), i}, {"s" + std::to_string(i), std::to_string(i)}});
        // Leaving with _exit skips the store's destructor, so the values the parent looks for must
        // have reached the file when setValues returned.
        _exit(!store.persistent() ? 10 : !log.errors().empty() ? 11 : 0);
      }
      children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "round " << round << ": an instance gave up (10 in memory, 11 logged an error)";
    }
    PreferenceStore store(file_);
    for (int i = 0; i < kInstances; ++i) EXPECT_EQ(store.getInt("n" + std::to_string(i), -1), i);
    EXPECT_TRUE(movedAside(folder_).empty());
  }
}

// Sets a variable for the lifetime of the object, or unsets it when the value is null, and then
// restores the earlier state. The environment belongs to the whole process, so this is not for use
// beside other threads that read it.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentVariable() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* name_;
  // Empty when the variable was not set at all, which is restored differently from a variable set
  // to an empty string.
  std::optional<std::string> previous_;
};

TEST(PreferenceStorePath, FollowsTheDataHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  // Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values all lead to the folder
  // below HOME.
  const Case cases[] = {
      {"/data/home", "/home/u", "/data/home/nutmeg/prefs.db"},
      {nullptr, "/home/u", "/home/u/.local/share/nutmeg/prefs.db"},
      {"", "/home/u", "/home/u/.local/share/nutmeg/prefs.db"},
      {"relative/dir", "/home/u", "/home/u/.local/share/nutmeg/prefs.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg == nullptr ? "unset" : c.xdg);
    EnvironmentVariable xdg("XDG_DATA_HOME", c.xdg);
    EnvironmentVariable home("HOME", c.home);
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path(c.want));
  }
}

TEST_F(PreferenceStoreFile, ServiceGivesEveryoneTheWorldsStore) {
  engine::World world;
  EXPECT_THROW(PreferenceService::of(world), std::logic_error);
  PreferenceService& service = PreferenceService::install(world, file_);
  // A second install returns the service that is already there and ignores the new path, so no
  // other file is created.
  EXPECT_EQ(&PreferenceService::install(world, folder_ / "other.db"), &service);
  EXPECT_FALSE(fs::exists(folder_ / "other.db"));
  // Written through the world and read through the service's own store: both must reach the same
  // object.
  PreferenceService::of(world).setInt("MusicMuted", 1);
  EXPECT_EQ(service.store().getInt("MusicMuted"), 1);
}

}  // namespace
