/*
 * Checks that a run written out as a saved match can be read back and replayed to the same result.
 * The fixture writes one match file, whose bytes the parsing tests read back unchanged or damage
 * one edit at a time. The recording test goes the whole way round: a scripted device feeds one
 * world while a recorder writes, then a second world without a device takes its input from the
 * loaded file, and the two are compared tick by tick as text. The last test covers callback order,
 * where a drain of the main thread queue follows a recorded plan.
 */
#include "engine/replay/saved_match.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/replay/match_playback.hpp"
#include "engine/replay/match_recorder.hpp"
#include "tests/temp_folder.hpp"

namespace {

using engine::InputEvent;
using engine::SavedMatch;
using engine::SavedMatchError;
using engine::SavedMatchWriter;

// Binary mode keeps the bytes as they are on disk, since the damage cases cut and replace by
// offset. A file that can't be opened gives an empty string.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

InputEvent event(InputEvent::Kind kind, int code = 0, glm::vec2 at = {}, bool down = false,
                 std::string axis = {}, float value = 0.0f) {
  return InputEvent::of(kind, code, at, down, std::move(axis), value);
}

// A saved match with one of everything a run can take in.
struct WrittenMatch : ::testing::Test {
  test_support::TempFolder dir{"nutmeg-saved-match"};
  // Built from dir.path, so dir has to stay declared above it: members are initialised in
  // declaration order.
  std::filesystem::path file = dir.path / "match.nutmeg-match";
  std::vector<InputEvent> events = {
      event(InputEvent::Kind::Key, static_cast<int>(engine::Key::Space), {}, true),
      event(InputEvent::Kind::GamepadAxis, 0, {}, false, "Horizontal", -0.3333333f),
      event(InputEvent::Kind::TouchBegin, 2, {640.5f, 360.25f}),
      event(InputEvent::Kind::TouchMove, 2, {641.0f, 359.0f}),
      event(InputEvent::Kind::TouchEnd, 2, {641.0f, 358.0f}),
      event(InputEvent::Kind::TouchEndInPlace, 3),
      event(InputEvent::Kind::TouchCancel, 4),
      event(InputEvent::Kind::ReleaseAll),
  };

  // Writes the sample match and returns its bytes. Tick 0 gets the screen size, ticks 10 to 17 one
  // event each, tick 30 the answers, and the run ends at 40. Other tests rely on these numbers.
  std::string write(const std::string& build = "build-a") {
    SavedMatchWriter w(file, build, {{"seed", "5"}, {"scene", "Pitch \"A\"\n"}},
                       {{"coins", 120}, {"name", std::string("Ana\tB")}});
    w.screen(0, 1280, 720);
    for (size_t i = 0; i < events.size(); ++i) w.input(10 + i, events[i]);
    w.answers(30, {"", "ads", "services"});
    std::string error;
    EXPECT_TRUE(w.finish(40, error)) << error;
    // The writer is still alive here, so finish() itself must have put the whole file on disk.
    return readAll(file);
  }
};

TEST_F(WrittenMatch, ReadsBackEverythingItWasWritten) {
  const SavedMatch m = SavedMatch::parse(write(), "match");
  EXPECT_EQ(m.build, "build-a");
  ASSERT_NE(m.setting("scene"), nullptr);
  EXPECT_EQ(*m.setting("scene"), "Pitch \"A\"\n");
  EXPECT_EQ(m.setting("nothing"), nullptr);
  // std::get throws if the value came back as another type, so this checks the stored type as well
  // as the number.
  EXPECT_EQ(std::get<int>(m.store.at("coins")), 120);
  EXPECT_EQ(std::get<std::string>(m.store.at("name")), "Ana\tB");
  // The count is the tick handed to finish(), not the number of ticks that hold something: only 0,
  // 10 to 17 and 30 were given anything.
  EXPECT_EQ(m.tickCount, 40u);
  EXPECT_EQ(m.ticks.at(0).screenWidth, 1280);
  for (size_t i = 0; i < events.size(); ++i) {
    ASSERT_EQ(m.ticks.at(10 + i).input.size(), 1u);
    EXPECT_TRUE(m.ticks.at(10 + i).input[0] == events[i]) << "event " << i;
  }
  EXPECT_TRUE(m.ticks.at(30).hasAnswers);
  EXPECT_EQ(m.ticks.at(30).answers, (std::vector<std::string>{"", "ads", "services"}));
}

TEST_F(WrittenMatch, AFileThatIsDamagedOrCutShortIsRefusedWholeNamingWhere) {
  const std::string good = write();
  // Cutting here leaves whole lines and just no end line; cutting five bytes earlier leaves the
  // line before it unfinished. The two must be told apart.
  const size_t endLine = good.rfind("[\"end\"");
  const auto replaced = [&](const std::string& from, const std::string& to) {
    // Each case starts from a fresh copy of the good bytes and changes only the first match, so it
    // carries a single fault. Text that isn't found is reported by the check below before
    // replace() throws std::out_of_range.
    std::string s = good;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"empty", "", "empty, not a saved match"},
      {"another kind of file", "{\"objects\": []}\n", "not a saved match of this game"},
      {"a later version", replaced("\"nutmeg-saved-match\",1]", "\"nutmeg-saved-match\",2]"),
       "version 2; this build reads version 1"},
      {"the run did not finish it", good.substr(0, endLine), "no end line"},
      {"cut in the middle of a line", good.substr(0, endLine - 5), "is cut short"},
      {"a value changed", replaced("\"coins\",120", "\"coins\",121"), "checksum does not match"},
      {"a line that is not JSON", replaced("[\"tick\",30", "[\"tick\" 30"), "not a JSON array"},
      {"a key this build has not", replaced("\"key\",", "\"key\",99999,true]\n[\"x\","),
       "key: expected a whole number"},
      {"a line of no known kind", replaced("[\"build\",", "[\"built\","),
       "\"built\" is not a line of a saved match"},
      {"a tick that goes back", replaced("[\"tick\",30,", "[\"tick\",3,"),
       "tick 3 comes after tick 17"},
      {"lines after the end", good + "[\"tick\",1,\"release-all\"]\n",
       "there is more after the end line"},
      {"an input of no known kind", replaced("\"release-all\"", "\"jump\""),
       "\"jump\" is not something a tick takes in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      SavedMatch::parse(c.bytes, "m.nutmeg-match");
      ADD_FAILURE() << "read without complaint";
    } catch (const SavedMatchError& e) {
      // An edited line must be reported for what is wrong with it, not just as a checksum
      // mismatch. The checksum message is expected only where the line still reads well, as with
      // 120 turned into 121.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      // rfind with position 0 can match only at the start, so the message has to open with the
      // name given to parse().
      EXPECT_EQ(std::string(e.what()).rfind("m.nutmeg-match", 0), 0u) << e.what();
    }
  }
}

TEST_F(WrittenMatch, ACopyOfTheRunSoFarIsASavedMatchOfItsOwnWhileTheRunGoesOn) {
  SavedMatchWriter w(file, "b", {{"seed", "1"}}, {});
  w.input(3, events[0]);
  std::string error;
  ASSERT_TRUE(w.copyEnded(dir.path / "copy", 5, error)) << error;
  w.input(7, events[1]);
  ASSERT_TRUE(w.finish(9, error)) << error;
  // The copy ends at 5 and holds only tick 3; the event at tick 7 came after it and belongs to the
  // run's own file alone.
  const SavedMatch copy = SavedMatch::load(dir.path / "copy");
  EXPECT_EQ(copy.tickCount, 5u);
  EXPECT_EQ(copy.ticks.size(), 1u);
  EXPECT_EQ(SavedMatch::load(file).ticks.size(), 2u);
}

// A device that feeds, on each poll, what the script holds for that tick.
class ScriptedDevice final : public engine::InputDevice {
 public:
  std::vector<std::function<void(engine::Input&)>> ticks;
  void poll(engine::Input& input) override {
    // Once the script has run out, further polls feed nothing.
    if (next_ < ticks.size()) ticks[next_++](input);
  }

 private:
  size_t next_ = 0;
};

// What the input system shows a tick, in a form two runs can be compared by.
std::string seen(const engine::Input& in) {
  std::ostringstream s;
  // Flags print as 0 or 1, so the first scripted tick, with Space tapped and Left up, starts with
  // "1100".
  s << in.held(engine::Key::Space) << in.pressed(engine::Key::Space)
    << in.released(engine::Key::Space) << in.held(engine::Key::Left) << " " << in.axis("Horizontal")
    << " passes " << in.overlayInputEvents();
  for (const engine::Touch& t : in.touches())
    s << " touch " << t.id << ":" << static_cast<int>(t.phase) << "@" << t.position.x << ","
      << t.position.y;
  return s.str();
}

TEST(MatchRecording, PlayingBackWhatADeviceFedGivesEveryTickTheSameInput) {
  test_support::TempFolder dir{"nutmeg-recording"};
  const std::filesystem::path file = dir.path / "run.nutmeg-match";
  ScriptedDevice device;
  device.ticks = {
      [](engine::Input& in) {
        // A tap within one tick: pressed and held on this one, released on the next.
        in.setKey(engine::Key::Space, true);
        in.setKey(engine::Key::Space, false);
        in.beginTouch(0, {10, 20});
      },
      [](engine::Input& in) {
        in.setGamepadAxis("Horizontal", 0.75f);
        in.moveTouch(0, {12, 20});
        // Nothing lets go of Left or touch 0 before releaseAll on tick 3, so both are still down
        // when it runs.
        in.setKey(engine::Key::Left, true);
      },
      [](engine::Input&) {},
      [](engine::Input& in) { in.releaseAll(); },
      [](engine::Input&) {},
  };
  std::vector<std::string> recorded;
  {
    engine::World world;
    engine::Input& input = engine::Input::install(world);
    input.setDevice(&device);
    SavedMatchWriter writer(file, "b", {}, {});
    // Declared last so that it is destroyed first, while the world, input and writer it was given
    // still exist.
    engine::MatchRecorder recorder(world, input, writer);
    for (size_t t = 0; t < device.ticks.size(); ++t) {
      world.tick(engine::World::kTickSeconds);
      recorded.push_back(seen(input));
    }
    std::string error;
    ASSERT_TRUE(writer.finish(world.time().frameCount(), error)) << error;
  }
  const SavedMatch match = SavedMatch::load(file);
  // releaseAll is one event, not one per key it lets go of.
  EXPECT_EQ(match.ticks.at(3).input.size(), 1u);
  engine::World world;
  engine::Input& input = engine::Input::install(world);
  engine::MatchPlayback playback(world, input, match, nullptr);
  for (size_t t = 0; t < recorded.size(); ++t) {
    world.tick(engine::World::kTickSeconds);
    EXPECT_EQ(seen(input), recorded[t]) << "tick " << t;
  }
}

TEST(MainThreadQueuePlan, AnswersRunOnTheTicksAndInTheOrderTheRecordedRunRanThem) {
  engine::MainThreadQueue queue;
  std::vector<std::string> ran;
  // The text is captured by copy because the callback runs in a later drain, after work() has
  // returned.
  const auto work = [&](std::string what) { return [&ran, what] { ran.push_back(what); }; };
  // The recorded tick ran the services' answer before the main thread's own callback and the
  // ad network's; here the ad network's answer comes first and the services' a little later.
  const std::vector<std::string> plan = {"services", "", "ads"};
  const std::vector<std::string>* planFor = nullptr;
  // The plan is asked for through planFor, so changing that pointer between drains changes the
  // plan; null means the tick has none.
  queue.setPlan([&] { return planFor; });
  queue.post(work("own"));
  std::thread ads([&] { queue.post(work("ad answer"), "ads"); });
  // Joining at once fixes the order of arrival: own, ad answer, early services answer, own 2.
  ads.join();
  // A tick without a plan line runs only the main thread's own callbacks.
  std::thread early([&] { queue.post(work("early services answer"), "services"); });
  early.join();
  planFor = nullptr;
  queue.post(work("own 2"));
  EXPECT_EQ(queue.drain(), 2);
  EXPECT_EQ(ran, (std::vector<std::string>{"own", "own 2"}));
  ran.clear();
  queue.post(work("own 3"));
  planFor = &plan;
  // Arrival order was ad answer, early services answer, own 3. The plan's order wins, with ""
  // standing for a callback posted without a source.
  EXPECT_EQ(queue.drain(), 3);
  EXPECT_EQ(ran, (std::vector<std::string>{"early services answer", "own 3", "ad answer"}));
  EXPECT_FALSE(queue.starved());

  // A main-thread callback the plan counts on that is not there: the replay has gone astray.
  const std::vector<std::string> missing = {""};
  planFor = &missing;
  // The queue is empty by now, so the drain has to return and report the shortage instead of
  // waiting for a callback this same thread would have to post.
  queue.drain();
  EXPECT_TRUE(queue.starved());
}

}  // namespace
