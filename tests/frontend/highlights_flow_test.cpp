/*
 * Plays a simulated match to full time, presses the highlights button of the result menu that is
 * showing, and checks which clips appear and that the menu comes back. The FullTime fixture does
 * the long run in its constructor and leaves its pointers null when it finds no menu or button, so
 * a test asserts on them before use. From then on time is advanced through its frame(), which also
 * records the clip numbers; stepping the world directly would leave gaps in that record.
 */
#include "frontend/highlights_flow.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "presentation/instant_replay.hpp"
#include "tests/match/scene_world.hpp"

namespace {

constexpr float kTick = 1.0f / 60.0f;

// A whole match with the built-in player (seed 1 scores three goals) to the result menu, whose
// "Highlights" button is pressed as a click would.
struct FullTime {
  match_test::SceneWorld scene{true, 1};
  HighlightsFlow* flow = nullptr;
  engine::Button* button = nullptr;

  FullTime() {
    EXPECT_TRUE(scene.load()) << scene.error;
    // The limit of 40000 frames, about 11 minutes of simulated time, ends a match that never
    // reaches its result; resultFrame is negative until then.
    for (int i = 0; i < 40000 && scene.trace->figures().resultFrame < 0; ++i)
      scene.world.frame(kTick);
    EXPECT_GE(scene.trace->figures().resultFrame, 0) << "no full time";
    // The search takes in inactive objects and so returns the flows of all three result menus; the
    // one active in the hierarchy belongs to the result that was reached.
    for (HighlightsFlow* f : scene.world.findObjectsOfType<HighlightsFlow>(true))
      if (f->gameObject().activeInHierarchy()) flow = f;
    if (flow == nullptr) return;
    for (engine::Transform* child : flow->transform().children())
      if (child->gameObject().name() == "Highlights Button")
        button = child->gameObject().getComponent<engine::Button>();
  }
  /// the highlights seen on the picture so far, in order (1 = the first)
  std::vector<int> seen;
  // A number is noted only when it differs from the last one, so frames showing 1, 1, 2, 2, 2
  // leave {1, 2}.
  void frame() {
    scene.world.frame(kTick);
    const InstantReplay& replay = *InstantReplay::of(scene.world);
    if (replay.highlightsPlaying() && (seen.empty() || seen.back() != replay.highlightNumber()))
      seen.push_back(replay.highlightNumber());
  }
  // Looks at the children's own active flags, since the flow's object itself stays active while
  // its contents are hidden.
  bool panelShown() const {
    for (engine::Transform* child : flow->transform().children())
      if (child->gameObject().activeSelf()) return true;
    return false;
  }
  // Down for one frame and up for the next, so that a later press counts as a new one; both frames
  // go into the record of clips.
  void press(engine::Key key) {
    engine::Input& input = *scene.world.system<engine::Input>();
    input.setKey(key, true);
    frame();
    input.setKey(key, false);
    frame();
  }
};

TEST(HighlightsFlow, EveryResultMenuHasTheButtonAndItPlaysEachClipOnceAndComesBack) {
  FullTime t;
  ASSERT_NE(t.flow, nullptr) << "no result menu with highlights";
  ASSERT_NE(t.button, nullptr);
  // Win, lose and draw each carry the button.
  const auto menus = t.scene.world.findObjectsOfType<HighlightsFlow>(true);
  EXPECT_EQ(menus.size(), 3u);
  for (HighlightsFlow* menu : menus) {
    int buttons = 0;
    for (engine::Transform* child : menu->transform().children())
      if (child->gameObject().name() == "Highlights Button" &&
          child->gameObject().getComponent<engine::Button>() != nullptr)
        ++buttons;
    EXPECT_EQ(buttons, 1) << menu->gameObject().name();
  }
  const InstantReplay& replay = *InstantReplay::of(t.scene.world);
  const int clips = static_cast<int>(replay.clips().size());
  ASSERT_GE(clips, 3) << "three goals at least";

  t.button->click();
  EXPECT_TRUE(t.flow->playing());
  t.frame();
  EXPECT_FALSE(t.panelShown());
  // The first is skipped with a press, the others run to their ends.
  t.press(engine::Key::Return);
  // The limit turns a playback that never ends into a failed check instead of a hang.
  for (int i = 0; i < 20000 && t.flow->playing(); ++i) t.frame();
  EXPECT_FALSE(t.flow->playing());
  // With three clips this is {1, 2, 3}: the skipped clip counts as well, having been on the
  // picture before the key went down.
  std::vector<int> all;
  for (int i = 1; i <= clips; ++i) all.push_back(i);
  EXPECT_EQ(t.seen, all);
  EXPECT_TRUE(t.panelShown());
  EXPECT_TRUE(t.flow->gameObject().activeInHierarchy());
}

TEST(HighlightsFlow, EscapeReturnsToTheMenu) {
  FullTime t;
  ASSERT_NE(t.button, nullptr);
  t.button->click();
  t.frame();
  t.press(engine::Key::Escape);
  EXPECT_FALSE(t.flow->playing());
  // Escape ends the whole playback rather than one clip, so the second never appears.
  EXPECT_EQ(t.seen, std::vector<int>{1});
  EXPECT_TRUE(t.panelShown());
}

}  // namespace
