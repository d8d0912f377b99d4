/*
 * Plays animation clips on a small tree of bones, one fixed 0.25 s frame at a time, and checks
 * play times and poses after given numbers of frames. Two fixtures share the work: one builds its
 * clips in code, the other writes JSON clip sets and a glTF model to a temporary folder and loads
 * them through the resource system. In both, a clip set is given to an Animation component, which
 * is told to play a name, and world.frame() then moves the clip on and poses the bones found by
 * name. Tests without a fixture sample curves directly and check which clip data is refused.
 */
#include "engine/animation/animation.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation_system.hpp"
#include "engine/animation/clip_set.hpp"
#include "engine/core/world.hpp"
#include "engine/resources/resources.hpp"
#include "tests/engine/gltf_test_writer.hpp"
#include "tests/temp_folder.hpp"

using engine::Animation;
using engine::AnimationClip;
using engine::AnimationState;
using engine::AnimationSystem;
using engine::BoneTrack;
using engine::ClipSet;
using engine::Component;
using engine::GameObject;
using engine::Interpolation;
using engine::QuatCurve;
using engine::ResourceError;
using engine::Resources;
using engine::Transform;
using engine::Vec3Curve;
using engine::World;

namespace {

// Four frames make one second: "pass" ends on its 4th frame, "shoot" on its 2nd, and "run" wraps
// after its 8th.
constexpr float kFrame = 0.25f;  // exact in binary, so clip ends fall on known frames

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product. That value is the cosine of half the angle between them, so the default eps lets
// through about half a degree, much looser than the same eps on a position.
void expectSameRotation(glm::quat a, glm::quat b, float eps = 1e-5f) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, eps)
      << "angle between: " << glm::degrees(glm::angle(a * glm::inverse(b)));
}

// Two keys, with the interpolation left at its default. The poses expected below need that default
// to be linear: a quarter of the way in time must be a quarter of the distance.
Vec3Curve line(glm::vec3 from, glm::vec3 to, float length) {
  Vec3Curve c;
  c.times = {0.0f, length};
  c.values = {from, to};
  return c;
}

// Starts from no rotation; glm's constructor takes w first, so (1, 0, 0, 0) is the identity. The
// axis must have unit length for angleAxis to give a valid rotation.
QuatCurve turn(glm::vec3 axis, float degrees, float length) {
  QuatCurve c;
  c.times = {0.0f, length};
  c.values = {glm::quat(1, 0, 0, 0), glm::angleAxis(glm::radians(degrees), axis)};
  return c;
}

/// "pass" moves the head forward by 1 and tips it 90 degrees over its 1 s; "run" lifts the head
/// by 1 per second and turns the hips 90 degrees over its 2 s loop.
std::shared_ptr<const ClipSet> footballerClips() {
  // The values after the bone name start with the translation curve and then the rotation curve;
  // {} is a curve without keys.
  BoneTrack passHead{"Head", line({0, 0, 0}, {0, 0, 1}, 1.0f), turn({1, 0, 0}, 90, 1.0f), {}};
  BoneTrack runHead{"Head", line({0, 0, 0}, {0, 2, 0}, 2.0f), {}, {}};
  BoneTrack runHips{"Hips", {}, turn({0, 1, 0}, 90, 2.0f), {}};
  std::vector<AnimationClip> clips;
  // "rest" and "shoot" have no tracks, so they only take up time. Tests that use them look at play
  // state and not at bones.
  clips.emplace_back("rest", 1.0f, true);
  clips.emplace_back("pass", 1.0f, false, std::vector<BoneTrack>{passHead});
  clips.emplace_back("shoot", 0.5f, false);
  clips.emplace_back("run", 2.0f, true, std::vector<BoneTrack>{runHead, runHips});
  return std::make_shared<ClipSet>("footballer", std::move(clips));
}

/// A player with Hips and Head bones below it and the footballer clips.
class AnimationTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so play times, speeds and bone poses do not carry
  // over from one to the next.
  void SetUp() override {
    AnimationSystem::install(world);
    player = &world.createObject("player");
    hips = &world.createObject("Hips", player);
    head = &world.createObject("Head", hips);
    anim = &player->addComponent<Animation>();
    anim->setClips(footballerClips());
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }

  World world;
  GameObject* player = nullptr;
  GameObject* hips = nullptr;
  GameObject* head = nullptr;
  Animation* anim = nullptr;
};

// Reaching the end does two things in the same frame: the bones get the pose at 1 s, and the state
// goes back to time 0. The reset must not be posed, or the head would jump back to the origin.
TEST_F(AnimationTest, OnceClipStopsAtItsEndAndThenReadsZero) {
  ASSERT_TRUE(anim->play("pass"));
  AnimationState* pass = anim->state("pass");
  ASSERT_NE(pass, nullptr);
  const float expected[] = {0.25f, 0.5f, 0.75f};
  for (float n : expected) {
    frames(1);
    EXPECT_TRUE(anim->isPlaying("pass"));
    EXPECT_FLOAT_EQ(pass->normalizedTime(), n);
  }
  frames(1);
  EXPECT_FALSE(anim->isPlaying("pass"));
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(pass->time(), 0.0f);
  EXPECT_EQ(pass->normalizedTime(), 0.0f);
  // The bones keep the end pose.
  expectNear(head->transform().localPosition(), {0, 0, 1});
  frames(2);
  expectNear(head->transform().localPosition(), {0, 0, 1});
}

// "pass" fills frames 1 to 4, and "shoot" takes over within frame 4 but still reads 0 there; its
// first step forward comes in frame 5. Being 0.5 s long, it gives way to "rest" in frame 6.
TEST_F(AnimationTest, QueuedClipStartsInTheFrameTheOnceClipEnds) {
  anim->play("pass");
  anim->playQueued("shoot");
  anim->playQueued("rest");
  frames(3);
  EXPECT_TRUE(anim->isPlaying("pass"));
  EXPECT_FALSE(anim->isPlaying("shoot"));
  frames(1);
  EXPECT_TRUE(anim->isPlaying("shoot"));
  EXPECT_EQ(anim->state("shoot")->time(), 0.0f);
  EXPECT_EQ(anim->state("pass")->time(), 0.0f);
  frames(1);
  EXPECT_FLOAT_EQ(anim->state("shoot")->normalizedTime(), 0.5f);
  frames(1);
  EXPECT_TRUE(anim->isPlaying("rest"));
  // 20 frames are 5 s, five full loops of "rest".
  frames(20);
  EXPECT_TRUE(anim->isPlaying("rest"));  // a looping clip does not hand over by itself
}

TEST_F(AnimationTest, QueueRulesWhenNothingOrSomethingElseIsStarted) {
  anim->playQueued("shoot");  // nothing plays: starts at once
  EXPECT_TRUE(anim->isPlaying("shoot"));

  anim->play("pass");
  anim->playQueued("rest");
  anim->play("shoot");  // a new play drops what was queued
  // Two frames are the whole of "shoot". Since "rest" loops, it would still be playing now had it
  // stayed in the queue.
  frames(2);
  EXPECT_FALSE(anim->isPlaying());

  anim->play("pass");
  anim->playQueued("rest");
  // Without a name, stop() ends the playing clip and empties the queue too. The 8 frames after it
  // last twice as long as "pass", so a "rest" left in the queue would have shown up.
  anim->stop();
  frames(8);
  EXPECT_FALSE(anim->isPlaying());

  anim->play("pass");
  anim->playQueued("rest");
  anim->stop("rest");  // stopping a queued clip takes it off the queue
  // "pass" itself plays on after stop("rest") and needs all four frames to end.
  frames(4);
  EXPECT_FALSE(anim->isPlaying());
}

// The state's time is not wrapped, only the time used for the pose. At 2.5 s the pose is taken at
// 2.5 - 2 = 0.5 s, a quarter of the loop: the head is up by 0.5 and the hips have turned 90 / 4 =
// 22.5 degrees.
TEST_F(AnimationTest, LoopingClipWrapsWhileItsNormalisedTimeKeepsGrowing) {
  anim->play("run");
  frames(10);  // 2.5 s of a 2 s clip
  AnimationState* run = anim->state("run");
  EXPECT_TRUE(anim->isPlaying("run"));
  EXPECT_FLOAT_EQ(run->time(), 2.5f);
  EXPECT_FLOAT_EQ(run->normalizedTime(), 1.25f);
  expectNear(head->transform().localPosition(), {0, 0.5f, 0});
  expectSameRotation(hips->transform().localRotation(),
                     glm::angleAxis(glm::radians(22.5f), glm::vec3(0, 1, 0)));
}

TEST_F(AnimationTest, SpeedScalesTimeAndZeroHoldsAPlayingClip) {
  AnimationState* pass = anim->state("pass");
  // The state can be had before the clip is played, and play() keeps the speed set on it: the
  // first frame moves on by 0.25 * 2 = 0.5 s.
  pass->setSpeed(2.0f);
  anim->play("pass");
  frames(1);
  EXPECT_FLOAT_EQ(pass->normalizedTime(), 0.5f);

  pass->setSpeed(0.0f);
  frames(10);
  EXPECT_TRUE(anim->isPlaying("pass"));
  EXPECT_FLOAT_EQ(pass->normalizedTime(), 0.5f);
  expectNear(head->transform().localPosition(), {0, 0, 0.5f});

  pass->setNormalizedTime(0.75f);  // setting the time moves a held clip there
  frames(1);
  EXPECT_FLOAT_EQ(pass->time(), 0.75f);
  expectNear(head->transform().localPosition(), {0, 0, 0.75f});

  // The held clip goes on from 0.75, so one frame at normal speed brings it to its end at 1.
  pass->setSpeed(1.0f);
  frames(1);
  EXPECT_FALSE(anim->isPlaying("pass"));
}

TEST_F(AnimationTest, PlayingThePlayingClipChangesNothingWhilePlayingAnotherRestarts) {
  anim->play("pass");
  frames(2);
  // Playing the clip that already plays returns true and leaves its time alone. A restart would
  // read 0 here and 0.25 after the next frame, not 0.75.
  EXPECT_TRUE(anim->play("pass"));
  EXPECT_FLOAT_EQ(anim->state("pass")->normalizedTime(), 0.5f);
  frames(1);
  EXPECT_FLOAT_EQ(anim->state("pass")->normalizedTime(), 0.75f);

  // Changing clips resets both states inside the call, without waiting for a frame: the clip left
  // behind and the one started read 0 at once.
  anim->play("run");
  EXPECT_FALSE(anim->isPlaying("pass"));
  EXPECT_EQ(anim->state("pass")->time(), 0.0f);
  EXPECT_EQ(anim->state("run")->time(), 0.0f);
  frames(1);
  anim->play("pass");
  EXPECT_EQ(anim->state("pass")->time(), 0.0f);
  EXPECT_EQ(anim->state("run")->time(), 0.0f);
}

TEST_F(AnimationTest, UnknownClipNamesAreRefused) {
  EXPECT_FALSE(anim->play("dance"));
  EXPECT_EQ(anim->state("dance"), nullptr);
  EXPECT_FALSE(anim->isPlaying("dance"));
  // Nothing is playing, so a known name would start at once here; an unknown one is dropped. The
  // stop() below has no result to check, it just has to return normally.
  anim->playQueued("dance");
  EXPECT_FALSE(anim->isPlaying());
  anim->stop("dance");
}

// Three ways to hold the clip, tried one after another so that each is tested alone. The time
// stays at 0.25 through all 12 held frames and then reads 0.5 after one normal frame, so held time
// is not caught up later.
TEST_F(AnimationTest, TimeScaleZeroAndDisabledAnimationsStandStill) {
  anim->play("run");
  frames(1);
  world.time().setTimeScale(0.0f);
  frames(4);
  EXPECT_FLOAT_EQ(anim->state("run")->time(), 0.25f);
  world.time().setTimeScale(1.0f);

  anim->setEnabled(false);
  frames(4);
  EXPECT_FLOAT_EQ(anim->state("run")->time(), 0.25f);
  anim->setEnabled(true);
  player->setActive(false);
  frames(4);
  EXPECT_FLOAT_EQ(anim->state("run")->time(), 0.25f);
  player->setActive(true);
  frames(1);
  EXPECT_FLOAT_EQ(anim->state("run")->time(), 0.5f);
}

/// Stands in for the players' head look: reads the head in both frame steps and turns it in
/// the after-frame step.
class HeadLook : public Component {
 public:
  Transform* head = nullptr;
  glm::quat look = glm::angleAxis(glm::radians(-40.0f), glm::vec3(0, 1, 0));
  // -1 does not occur in the poses of "pass", so a step that did not run cannot look like a bone
  // still at the origin.
  glm::vec3 seenInUpdate{-1};
  glm::vec3 seenInLateUpdate{-1};

 protected:
  void onUpdate() override { seenInUpdate = head->localPosition(); }
  void onLateUpdate() override {
    seenInLateUpdate = head->localPosition();
    head->setLocalRotation(look);
  }
};

// Fixes the order within a frame: onUpdate, then posing, then onLateUpdate. Posing before onUpdate
// would make seenInUpdate read 0.5. Posing after onLateUpdate would replace the look with the
// clip's own rotation, 45 degrees about x at this point. HeadLook sets only the rotation, so the
// clip's position stays.
TEST_F(AnimationTest, BonesArePosedBetweenTheFrameStepsSoTheHeadLookWins) {
  auto& look = player->addComponent<HeadLook>();
  look.head = &head->transform();
  anim->play("pass");
  frames(1);
  frames(1);
  expectNear(look.seenInUpdate, {0, 0, 0.25f});     // still last frame's pose
  expectNear(look.seenInLateUpdate, {0, 0, 0.5f});  // this frame's pose is in place
  expectSameRotation(head->transform().localRotation(), look.look);
  expectNear(head->transform().localPosition(), {0, 0, 0.5f});
}

TEST_F(AnimationTest, BonesAreFoundByNameAnywhereBelowButNotAbove) {
  // A second "Head" deeper down and one outside the player are not posed.
  GameObject& neck = world.createObject("Neck", head);
  GameObject& deeperHead = world.createObject("Head", &neck);
  GameObject& strayHead = world.createObject("Head");
  GameObject& wrapper = world.createObject("Armature", player);
  // Puts one more level between the player and the bones, so the search cannot rely on Hips being
  // a direct child.
  hips->transform().setParent(&wrapper.transform(), false);
  anim->play("pass");
  frames(2);
  expectNear(head->transform().localPosition(), {0, 0, 0.5f});
  expectNear(deeperHead.transform().localPosition(), {0, 0, 0});
  expectNear(strayHead.transform().localPosition(), {0, 0, 0});
}

// The bones a clip moves are found once; renaming or moving bones after that is still seen.
TEST_F(AnimationTest, BonesRenamedOrMovedWhilePlayingArePosedFromTheNextFrame) {
  anim->play("run");
  frames(1);
  expectNear(head->transform().localPosition(), {0, 0.25f, 0});
  head->setName("OldHead");
  GameObject& newHead = world.createObject("Head", hips);
  // Now at 0.5 s, "run" wants the head at 0.5. The new "Head" goes straight there, while the
  // renamed one keeps the 0.25 it had.
  frames(1);
  expectNear(head->transform().localPosition(), {0, 0.25f, 0});
  expectNear(newHead.transform().localPosition(), {0, 0.5f, 0});
  // Moved out from under the player, a bone is no longer its own.
  newHead.transform().setParent(nullptr, false);
  newHead.setName("Stray");
  head->setName("Head");
  // The old head has its name back and jumps from 0.25 to 0.75, because a pose is worked out from
  // the clip's time and not from where the bone was.
  frames(1);
  expectNear(newHead.transform().localPosition(), {0, 0.5f, 0});
  expectNear(head->transform().localPosition(), {0, 0.75f, 0});
}

// Headless, only kept bones and those above them move; drawing worlds pose every bone.
TEST_F(AnimationTest, WithoutPresentingOnlyKeptBonesAndTheirParentsArePosed) {
  GameObject& hand = world.createObject("Hand", player);
  BoneTrack wave{"Hand", line({0, 0, 0}, {1, 0, 0}, 2.0f), {}, {}};
  BoneTrack runHead{"Head", line({0, 0, 0}, {0, 2, 0}, 2.0f), {}, {}};
  BoneTrack runHips{"Hips", {}, turn({0, 1, 0}, 90, 2.0f), {}};
  std::vector<AnimationClip> clips;
  clips.emplace_back("run", 2.0f, true, std::vector<BoneTrack>{runHead, runHips, wave});
  // Replaces the clips given in SetUp. This set adds a track for Hand, which is neither the kept
  // bone nor above it.
  anim->setClips(std::make_shared<ClipSet>("waving", std::move(clips)));
  world.setPresenting(false);
  // Keeping the head keeps Hips as well, since a head's place in the world depends on its parents.
  // Hips must therefore reach 90 * 0.25 / 2 = 11.25 degrees.
  anim->keepPosed(head->transform());
  anim->play("run");
  frames(1);
  expectNear(head->transform().localPosition(), {0, 0.25f, 0});
  expectSameRotation(hips->transform().localRotation(),
                     glm::angleAxis(glm::radians(11.25f), glm::vec3(0, 1, 0)));
  expectNear(hand.transform().localPosition(), {0, 0, 0});
  world.setPresenting(true);
  // The clip's time ran on while the hand was skipped, so the hand lands on the pose for 0.5 s: 1
  // * 0.5 / 2 = 0.25.
  frames(1);
  expectNear(hand.transform().localPosition(), {0.25f, 0, 0});
}

TEST_F(AnimationTest, AnimationsCreatedDuringAFrameStartNextFrame) {
  GameObject& keeper = world.createObject("keeper");
  world.createObject("Head", &keeper);
  struct Spawner : Component {
    GameObject* target = nullptr;
    std::shared_ptr<const ClipSet> clips;
    Animation* made = nullptr;
    void onUpdate() override {
      // onUpdate runs again in the second frame; without this check it would add another Animation
      // and made would point to that one, back at time 0.
      if (made != nullptr) return;
      made = &target->addComponent<Animation>();
      made->setClips(clips);
      made->play("pass");
    }
  };
  auto& spawner = keeper.addComponent<Spawner>();
  spawner.target = &keeper;
  spawner.clips = footballerClips();
  frames(1);
  ASSERT_NE(spawner.made, nullptr);
  // The clip was started in onUpdate, before the posing step of the same frame, yet that step must
  // not move it on yet.
  EXPECT_EQ(spawner.made->state("pass")->time(), 0.0f);
  frames(1);
  EXPECT_FLOAT_EQ(spawner.made->state("pass")->time(), 0.25f);
  world.destroy(*spawner.made);
  frames(1);  // the system forgets destroyed animations
}

TEST(AnimationCurve, SamplesByInterpolation) {
  struct Case {
    Interpolation interpolation;
    float time;
    float expected;
  };
  const Case cases[] = {
      {Interpolation::Linear, -1.0f, 0.0f},
      {Interpolation::Linear, 0.5f, 1.0f},
      {Interpolation::Linear, 1.5f, 3.0f},
      {Interpolation::Linear, 9.0f, 4.0f},
      {Interpolation::Step, 0.99f, 0.0f},
      {Interpolation::Step, 1.0f, 2.0f},
      {Interpolation::Step, 1.5f, 2.0f},
      {Interpolation::CubicSpline, 0.5f, 1.0f},
      {Interpolation::CubicSpline, 0.25f, 2.0f * 0.15625f},  // flat tangents ease in and out
      {Interpolation::CubicSpline, 2.0f, 4.0f},
  };
  for (const auto& c : cases) {
    Vec3Curve curve;
    curve.interpolation = c.interpolation;
    curve.times = {0.0f, 1.0f, 2.0f};
    const glm::vec3 keys[] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
    for (const auto& k : keys) {
      if (c.interpolation == Interpolation::CubicSpline) {
        // A cubic spline curve holds three values per key, in the order in-tangent, value,
        // out-tangent, so three keys make nine values.
        curve.values.insert(curve.values.end(), {glm::vec3(0), k, glm::vec3(0)});
      } else {
        curve.values.push_back(k);
      }
    }
    EXPECT_NEAR(curve.sample(c.time).x, c.expected, 1e-5f)
        << static_cast<int>(c.interpolation) << " at " << c.time;
  }
}

// The key found last is where the next search starts: forward, backward, jumps, repeated
// times and times outside the keys all give what a fresh search gives.
TEST(AnimationCurve, SamplingFromTheLastKeyFoundGivesWhatAFreshSearchGives) {
  for (const Interpolation kind :
       {Interpolation::Step, Interpolation::Linear, Interpolation::CubicSpline}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Vec3Curve curve;
    curve.interpolation = kind;
    // Two keys at 0.25 make a segment of zero length, where the search has to settle on the same
    // key whichever side it comes from.
    curve.times = {0.0f, 0.25f, 0.25f, 0.5f, 1.0f, 2.0f};
    // The y value grows with the index, so no two stored values are equal and picking a wrong key
    // shows up in the result.
    for (size_t k = 0; k < curve.times.size() * (kind == Interpolation::CubicSpline ? 3 : 1); ++k)
      curve.values.push_back(glm::vec3(static_cast<float>(k * k % 7), static_cast<float>(k), 0));
    // One hint serves the whole list, so the order of the times matters: 1.5 to 0.05 makes it go
    // back, and 2.5 to -1.0 takes it from past the last key to before the first.
    size_t hint = 0;
    for (const float t : {0.1f, 0.2f, 0.25f, 0.3f, 0.6f, 0.6f, 1.5f, 0.05f, 1.99f, 2.5f, -1.0f,
                          0.25f, 1.0f, 0.7f, 0.5f, 0.49f}) {
      SCOPED_TRACE(t);
      // Compared exactly, without a tolerance: both ways must choose the same keys and do the same
      // arithmetic.
      EXPECT_EQ(curve.sample(t, hint), curve.sample(t));
    }
  }
}

TEST(AnimationCurve, RotationsTakeTheShorterWay) {
  QuatCurve curve;
  curve.times = {0.0f, 1.0f};
  // The same 170 degree turn written with the opposite sign: halfway is 85 degrees, not -95.
  curve.values = {glm::quat(1, 0, 0, 0), -glm::angleAxis(glm::radians(170.0f), glm::vec3(0, 1, 0))};
  expectSameRotation(curve.sample(0.5f), glm::angleAxis(glm::radians(85.0f), glm::vec3(0, 1, 0)));
}

// A clip's normalized time is its time divided by its length, which needs a length above zero.
// Tracks and clips are looked up by name, so a name may occur once in a clip and once in a set,
// even if the entries differ otherwise.
TEST(AnimationClipData, RejectsBadLengthsAndDuplicateNames) {
  EXPECT_THROW(AnimationClip("x", 0.0f, false), std::invalid_argument);
  EXPECT_THROW(AnimationClip("x", -1.0f, true), std::invalid_argument);
  EXPECT_THROW(AnimationClip("x", 1.0f, true,
                             {BoneTrack{"Head", {}, {}, {}}, BoneTrack{"Head", {}, {}, {}}}),
               std::invalid_argument);
  std::vector<AnimationClip> twice;
  twice.emplace_back("rest", 1.0f, true);
  twice.emplace_back("rest", 2.0f, true);
  EXPECT_THROW(ClipSet("set", std::move(twice)), std::invalid_argument);
}

/// Clip set files under a fresh asset root.
class ClipSetFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources = &Resources::install(world, root);
    AnimationSystem::install(world);
  }

  void write(const std::string& relative, const std::string& text) {
    const auto file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a test loads it.
    std::ofstream(file) << text;
  }

  /// Hips with a Head child; animation "Run" moves the head linearly, steps the hips' turn and
  /// eases the hips sideways on a cubic spline; animation "Idle" only scales the head.
  void writeModel() {
    testing_gltf::GltfWriter w;
    // floats() returns the number by which the samplers below refer to the data; t01 is shared by
    // three of them.
    const int t01 = w.floats({0.0f, 1.0f}, "SCALAR");
    const int t05 = w.floats({0.0f, 0.5f}, "SCALAR");
    const int headUp = w.floats({0, 0, 0, 0, 1, 0}, "VEC3");
    const glm::quat q = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // glTF stores quaternions as x, y, z, w, whereas glm's constructor takes w first, so the
    // components are written out one by one.
    const int hipsTurn = w.floats({0, 0, 0, 1, q.x, q.y, q.z, q.w}, "VEC4");
    // Two keys of three vectors each. The single 1 is the x of the second key's value, and all
    // tangents are zero.
    const int hipsSlide = w.floats({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, "VEC3");
    const int grow = w.floats({1, 1, 1, 2, 2, 2}, "VEC3");
    w.doc["nodes"] = {{{"name", "Hips"}, {"children", {1}}}, {{"name", "Head"}}};
    w.doc["scenes"] = {{{"nodes", {0}}}};
    w.doc["animations"] = {
        {{"name", "Run"},
         {"samplers",
          {{{"input", t01}, {"output", headUp}},
           {{"input", t05}, {"output", hipsTurn}, {"interpolation", "STEP"}},
           {{"input", t01}, {"output", hipsSlide}, {"interpolation", "CUBICSPLINE"}}}},
         {"channels",
          {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}},
           {{"sampler", 1}, {"target", {{"node", 0}, {"path", "rotation"}}}},
           {{"sampler", 2}, {"target", {{"node", 0}, {"path", "translation"}}}}}}},
        {{"name", "Idle"},
         {"samplers", {{{"input", t01}, {"output", grow}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "scale"}}}}}}},
    };
    w.save(root / "models/footballer.gltf");
  }

  // Must stay above root, which is initialised from folder.path; members are initialised in the
  // order they are declared.
  test_support::TempFolder folder{"nutmeg_clips"};
  World world;
  const std::filesystem::path root = folder.path;
  Resources* resources = nullptr;
};

TEST_F(ClipSetFileTest, TracksComeFromTheModelWhileLengthAndLoopComeFromTheFile) {
  writeModel();
  // "running" names its animation through source, "Idle" has no source and is matched by its own
  // name, and "fight" brings its own empty tracks and so needs no animation in the model.
  write("animations/footballer.clips.json", R"({
    "model": "models/footballer",
    "clips": [
      {"name": "running", "length": 4.0, "loop": true, "source": "Run"},
      {"name": "Idle", "length": 0.5, "loop": false},
      {"name": "fight", "length": 1.0, "loop": false, "tracks": {}}
    ]})");
  const ClipSet* set = resources->load<ClipSet>("animations/footballer");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->name(), "footballer");
  const AnimationClip* running = set->find("running");
  ASSERT_NE(running, nullptr);
  EXPECT_FLOAT_EQ(running->length(), 4.0f);
  EXPECT_TRUE(running->loop());
  // The model's "Run" has three channels, two of them for Hips; channels for the same bone are
  // joined into one track.
  ASSERT_EQ(running->tracks().size(), 2u);
  const BoneTrack& hipsTrack = running->tracks()[static_cast<size_t>(running->trackIndex("Hips"))];
  const BoneTrack& headTrack = running->tracks()[static_cast<size_t>(running->trackIndex("Head"))];
  EXPECT_EQ(hipsTrack.rotation.interpolation, Interpolation::Step);
  EXPECT_EQ(hipsTrack.translation.interpolation, Interpolation::CubicSpline);
  expectSameRotation(hipsTrack.rotation.sample(0.49f), glm::quat(1, 0, 0, 0));
  expectSameRotation(hipsTrack.rotation.sample(0.5f),
                     glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  EXPECT_NEAR(hipsTrack.translation.sample(0.25f).x, 0.15625f, 1e-5f);
  expectNear(headTrack.translation.sample(0.5f), {0, 0.5f, 0});
  EXPECT_TRUE(headTrack.rotation.empty());
  EXPECT_FALSE(set->find("Idle")->loop());
  EXPECT_TRUE(set->find("fight")->tracks().empty());

  // Played through a scene object: beyond the model's last key the pose holds.
  GameObject& player = world.createObject("player");
  GameObject& hips = world.createObject("Hips", &player);
  GameObject& head = world.createObject("Head", &hips);
  auto& anim = player.addComponent<Animation>();
  anim.clips = "animations/footballer";
  // Setting the path is enough for clipSet() to find the set, and it returns the same object as
  // the load above, not a second copy.
  ASSERT_EQ(anim.clipSet(), set);
  anim.play("running");
  // Six frames reach 1.5 s, past the model's last key at 1 s. The model's keys are not stretched
  // to the 4 s length: that would put the head at 0.375 and not at 1.
  for (int i = 0; i < 6; ++i) world.frame(kFrame);
  expectNear(head.transform().localPosition(), {0, 1, 0});
  EXPECT_FLOAT_EQ(anim.state("running")->normalizedTime(), 1.5f / 4.0f);
}

TEST_F(ClipSetFileTest, MistakesNameTheFileAndField) {
  writeModel();
  struct Case {
    const char* json;
    const char* field;
  };
  // The field is a path to the exact value: translation[1][0] is the time of the second key, which
  // goes back from 0.5 to 0.25. For a repeated name the second entry is blamed. Unknown fields are
  // errors too, and {"clip": []} shows that they are reported ahead of the missing "clips".
  const Case cases[] = {
      {R"({"clips": [{"name": "rest", "loop": true}]})", "clips[0].length"},
      {R"({"clips": [{"name": "rest", "length": 0, "loop": true}]})", "clips[0].length"},
      {R"({"clips": [{"name": "rest", "length": 1}]})", "clips[0].loop"},
      {R"({"clips": [{"name": "rest", "length": 1, "loop": "yes"}]})", "clips[0].loop"},
      {R"({"clips": [{"name": "a", "length": 1, "loop": true}, {"name": "a", "length": 1, "loop": true}]})",
       "clips[1].name"},
      {R"({"clips": [{"name": "a", "length": 1, "loop": true, "speed": 2}]})", "clips[0].speed"},
      {R"({"model": "models/nowhere", "clips": []})", "model"},
      {R"({"model": "models/footballer", "clips": [{"name": "dance", "length": 1, "loop": true}]})",
       "clips[0].name"},
      {R"({"model": "models/footballer", "clips": [{"name": "a", "source": "Dance", "length": 1, "loop": true}]})",
       "clips[0].source"},
      {R"({"clips": [{"name": "a", "length": 1, "loop": true, "tracks": {"Head": {"rotation": [[0, [0, 0, 0, 1]]],
          "eulerAngles": [[0, [0, 0, 0]]]}}}]})",
       "clips[0].tracks.Head.eulerAngles"},
      {R"({"clips": [{"name": "a", "length": 1, "loop": true, "tracks": {"Head": {"translation": [[0.5, [0, 0, 0]],
          [0.25, [0, 1, 0]]]}}}]})",
       "clips[0].tracks.Head.translation[1][0]"},
      {R"({"clips": [{"name": "a", "length": 1, "loop": true, "tracks": {"Head": {"scale": [[0, [1, 1]]]}}}]})",
       "clips[0].tracks.Head.scale[0][1]"},
      {R"({"clips": [{"name": "a", "length": 1, "loop": true, "tracks": {"Head": {"interpolation": "cubic"}}}]})",
       "clips[0].tracks.Head.interpolation"},
      {R"({"clip": []})", "clip"},
      {R"({"model": "models/footballer"})", "clips"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new path for each case, so that a load cannot be answered from an earlier one.
    const std::string path = "animations/bad" + std::to_string(n++);
    write(path + ".clips.json", c.json);
    try {
      resources->load<ClipSet>(path);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "expected a ResourceError for " << c.json;
    } catch (const ResourceError& e) {
      EXPECT_EQ(e.field(), c.field) << e.what();
      // The clip set file is named even when the fault lies in what it refers to, such as a model
      // that does not exist.
      EXPECT_EQ(e.file(), root / (path + ".clips.json"));
    }
  }
}

// Keys are pairs of time and value, and one interpolation setting covers all curves of the bone.
// With "step" the arm has not turned at all at 0.9, where a linear curve would give 81 degrees.
// The translation has its last key at 0.5 and holds it at 0.75.
TEST_F(ClipSetFileTest, InlineTracksReadEulerAnglesAndSteps) {
  write("animations/keeper.clips.json", R"({"clips": [
    {"name": "goalkeeper_throw_out", "length": 1.0, "loop": false, "tracks": {
      "Arm": {"eulerAngles": [[0, [0, 0, 0]], [1, [0, 90, 0]]],
              "translation": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]], "interpolation": "step"}}}]})");
  const ClipSet* set = resources->load<ClipSet>("animations/keeper");
  ASSERT_NE(set, nullptr);
  const BoneTrack& arm = set->find("goalkeeper_throw_out")->tracks().at(0);
  EXPECT_EQ(arm.bone, "Arm");
  expectSameRotation(arm.rotation.sample(1.0f), engine::quatFromEuler({0, 90, 0}));
  expectSameRotation(arm.rotation.sample(0.9f), glm::quat(1, 0, 0, 0));
  expectNear(arm.translation.sample(0.75f), {0, 1, 0});
}

TEST_F(ClipSetFileTest, AMissingClipSetIsReportedWithObjectAndPath) {
  GameObject& player = world.createObject("player 7");
  auto& anim = player.addComponent<Animation>();
  // Assigning a path that does not exist raises nothing yet; the error comes from clipSet(), which
  // needs the file.
  anim.clips = "animations/absent";
  try {
    anim.clipSet();
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("player 7"), std::string::npos) << message;
    EXPECT_NE(message.find("animations/absent"), std::string::npos) << message;
  }
}

}  // namespace
