/*
 * Checks the goalkeeper's state machine, his dive volumes and the judgement behind them in a small
 * world with physics and animation installed. KeeperPitch builds the keeper, the ball, the ground
 * and a disabled referee, and runs the frame in which he starts up. A test then writes the
 * keeper's state, the clip and the ball's motion by hand and steps frames of 0.02 s. State and
 * clip have to be set together where a state waits for its clip, and the results are read after
 * the step.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/animation/clip_set.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "match/dive_decision.hpp"
#include "match/goal_keeper_jump.hpp"
#include "match/goal_keeper_jump_down.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/sphere.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

/// seconds; one physics step per frame
constexpr float kFrame = 0.02f;
constexpr float kBallRadius = 0.2f;
/// the centre of the pitch, off the keeper's line so that turning to it shows
constexpr glm::vec3 kCentre{20.0f, 0.0f, 50.0f};

// Lengths in seconds of the clips that time the keeper's actions. At a length of 1 the normalised
// time equals seconds, so a dive's 0.45 mark falls 0.45 s in.
struct KeeperClips {
  float getBallFront = 0.4f;
  float catchBall = 0.5f;
  float throwOut = 1.0f;
  float dive = 1.0f;
};

// Resting and running clips have fixed lengths; the catch, throw and dive clips take theirs from
// `l`, with one length shared by the four dives. The tests look clips up by these names.
std::shared_ptr<const engine::ClipSet> keeperClips(const KeeperClips& l) {
  std::vector<engine::AnimationClip> clips;
  clips.emplace_back("goalkeeper_rest", 1.0f, true);
  clips.emplace_back("running", 0.8f, true);
  clips.emplace_back("rest", 1.0f, true);
  clips.emplace_back("goalkeeper_get_ball_front", l.getBallFront, false);
  clips.emplace_back("goalkeeper_catch_ball", l.catchBall, false);
  clips.emplace_back("goalkeeper_throw_out", l.throwOut, false);
  for (const char* dive : {"goalkeeper_clear_left_up", "goalkeeper_clear_right_up",
                           "goalkeeper_clear_left_down", "goalkeeper_clear_right_down"}) {
    clips.emplace_back(dive, l.dive, false);
  }
  return std::make_shared<const engine::ClipSet>("goalkeeper", std::move(clips));
}

// A goalkeeper at the origin facing +z (his goal behind him at -z), on a ground whose top is
// y = 0, with a resting referee on the main camera and a ball far up the pitch. The referee and
// the ball's own component are disabled: a test writes their fields.
struct KeeperPitch {
  engine::World world;
  InGameState_Script* referee = nullptr;
  engine::GameObject* ball = nullptr;
  engine::Rigidbody* ballBody = nullptr;
  Sphere* sphere = nullptr;
  engine::GameObject* keeperObject = nullptr;
  GoalKeeper_Script* keeper = nullptr;
  engine::Animation* animation = nullptr;
  engine::CapsuleCollider* capsule = nullptr;
  engine::Transform* hand = nullptr;

  explicit KeeperPitch(const KeeperClips& clips = {}) {
    engine::PhysicsWorld::install(world);
    engine::AnimationSystem::install(world);

    engine::GameObject& ground = world.createObject("Ground");
    ground.transform().setPosition(glm::vec3(0.0f, -0.5f, 0.0f));
    ground.addComponent<engine::BoxCollider>().size = glm::vec3(200.0f, 1.0f, 200.0f);

    engine::GameObject& camera = world.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(glm::vec3(0.0f, 20.0f, -40.0f));
    referee = &camera.addComponent<InGameState_Script>();
    referee->setEnabled(false);
    authored(*referee).state = InGameState::PLAYING;

    ball = &world.createObject("Ball");
    ball->setTag("Ball");
    ball->transform().setPosition(glm::vec3(0.0f, kBallRadius, 40.0f));
    ballBody = &ball->addComponent<engine::Rigidbody>();
    ball->addComponent<engine::SphereCollider>().radius = kBallRadius;
    sphere = &ball->addComponent<Sphere>();
    sphere->setEnabled(false);

    engine::GameObject& centre = world.createObject("Centre");
    centre.transform().setPosition(kCentre);

    keeperObject = &world.createObject("Keeper");
    keeperObject->setTag("GoalKeeper");
    // A kinematic body is not moved by gravity or contacts, so the keeper stays put until his
    // script or a test moves him.
    keeperObject->addComponent<engine::Rigidbody>().setKinematic(true);
    capsule = &keeperObject->addComponent<engine::CapsuleCollider>();
    capsule->center = glm::vec3(0.0f, 1.0f, 0.0f);
    capsule->radius = 0.4f;
    capsule->height = 2.0f;
    // The hand holds the ball in front of the chest, clear of the body.
    hand = &world.createObject("Hand", keeperObject).transform();
    // A ball in the hand spans 0.8 to 1.2 ahead of him (radius 0.2), outside the capsule's radius
    // of 0.4, so holding it makes no contact.
    hand->setLocalPosition(glm::vec3(0.0f, 1.4f, 1.0f));
    animation = &keeperObject->addComponent<engine::Animation>();
    animation->setClips(keeperClips(clips));
    keeper = &keeperObject->addComponent<GoalKeeper_Script>();
    keeper->sphere = sphere;
    keeper->hand_bone = hand;
    keeper->centro_campo = &centre.transform();
    keeper->capsuleCollider = capsule;

    // Start-up: the keeper takes his spot and rests.
    step();
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
  }
  /// Steps while the keeper stays in `s` (at most `limit` frames); returns the frames run.
  int stepWhile(GoalKeeper_State s, int limit = 500) {
    // A return below `limit` proves that he left the state; at `limit` he may still be in it, so a
    // caller has to check the state as well.
    int frames = 0;
    while (keeper->state == s && frames < limit) {
      step();
      ++frames;
    }
    return frames;
  }
  /// Puts the ball at a point of the keeper's own frame, still.
  void placeBallLocal(glm::vec3 local) {
    // The point turns and moves with the keeper, so half a unit along local z is in front of him
    // whichever way he faces.
    ballBody->setPosition(keeperObject->transform().transformPoint(local));
    ballBody->setVelocity(glm::vec3(0.0f));
  }
};

// Collects what the game writes to the log while it lives.
class LogCapture {
 public:
  // Takes over spdlog's default logger, so it sees what is logged after it is created. Tests set
  // up and step the pitch first to keep start-up messages out.
  LogCapture() : previous_(spdlog::default_logger()) {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
    sink->set_pattern("%v");
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
  }
  // Puts the old logger back while out_ still exists; a default logger left pointing at it would
  // write into a destroyed stream. Two captures alive at once have to end in reverse order.
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  std::ostringstream out_;
  std::shared_ptr<spdlog::logger> previous_;
};

struct JudgeCase {
  const char* name;
  glm::vec3 velocity;
  bool kinematic;
  bool dive;
};

// The judgement weighs the angle between the keeper's facing and the ball's velocity together with
// the ball's speed. A dive needs an angle beyond 90, a speed above 5 (exactly 5 is not enough) and
// a body that is not kinematic. He faces +z, so a ball moving to -z is heading for the goal behind
// him.
TEST(JudgeDive, DivesOnlyAtAFastFreeBallTravellingTowardTheGoal) {
  const glm::vec3 forward(0.0f, 0.0f, 1.0f);
  // A ball 90.2 degrees off the keeper's facing: with the game's factor of 57 per radian the
  // angle comes out just below 90 and he stays up.
  const float offRight = glm::radians(90.2f);
  // 91 degrees is 1.5882 rad, and times 57 that gives 90.53, over the limit; 90.2 degrees is
  // 1.5743 rad and gives 89.73, under it.
  const float offFurther = glm::radians(91.0f);
  const JudgeCase cases[] = {
      {"straight at the goal", {0.0f, 0.0f, -20.0f}, false, true},
      {"just over the speed limit", {0.0f, 0.0f, -5.01f}, false, true},
      {"exactly at the speed limit", {0.0f, 0.0f, -5.0f}, false, false},
      {"rolling slowly", {0.0f, 0.0f, -3.0f}, false, false},
      {"moving away from the goal", {0.0f, 0.0f, 20.0f}, false, false},
      {"across the goal mouth", {20.0f, 0.0f, 0.0f}, false, false},
      {"90.2 degrees off",
       {20.0f * std::sin(offRight), 0.0f, 20.0f * std::cos(offRight)},
       false,
       false},
      {"91 degrees off",
       {20.0f * std::sin(offFurther), 0.0f, 20.0f * std::cos(offFurther)},
       false,
       true},
      {"held in the hands", {0.0f, 0.0f, -20.0f}, true, false},
      {"still", {0.0f, 0.0f, 0.0f}, false, false},
  };
  for (const JudgeCase& c : cases) {
    const DiveDecision d = judgeDive(forward, c.velocity, c.kinematic);
    EXPECT_EQ(d.dive, c.dive) << c.name << " (angle " << d.angle << ")";
    EXPECT_NEAR(d.speed, glm::length(c.velocity), 1e-4f) << c.name;
  }
  EXPECT_NEAR(judgeDive(forward, {0.0f, 0.0f, -20.0f}, false).angle, 3.14159265f * 57.0f, 1e-2f);
  // A still ball has no direction and is given a right angle, 1.5708 times 57 = 89.54, so it stays
  // below 90 and no NaN comes out.
  EXPECT_NEAR(judgeDive(forward, {0.0f, 0.0f, 0.0f}, false).angle, 1.57079633f * 57.0f, 1e-3f);
}

// A ball sent through one dive volume. `clip` is null where no dive is expected; `highLine` is
// null where the high volume must stay silent, and in the low cases, whose line is matched by a
// pattern instead.
struct VolumeCase {
  const char* name;
  const char* tag;
  bool low;
  glm::vec3 velocity;
  GoalKeeper_State expected;
  const char* clip;
  const char* highLine;
};

// Each case builds one volume and puts the ball into it. The tag picks the side, the component
// type the height: GoalKeeperJump for high, GoalKeeperJump_Down for low. The high one logs its
// side only when it sends him diving, the low one logs angle and speed whether he dives or not.
TEST(GoalKeeperDiveVolumes, PickTheDiveOfTheirSideAndHeightAndLogAsTheyJudge) {
  const glm::vec3 atGoal(0.0f, 0.0f, -20.0f);
  const VolumeCase cases[] = {
      {"high right", "GoalKeeper_Jump_Right", false, atGoal, GoalKeeper_State::JUMP_RIGHT,
       "goalkeeper_clear_right_up", "Right"},
      {"high left", "GoalKeeper_Jump_Left", false, atGoal, GoalKeeper_State::JUMP_LEFT,
       "goalkeeper_clear_left_up", "Left"},
      {"low right", "GoalKeeper_Jump_Right", true, atGoal, GoalKeeper_State::JUMP_RIGHT_DOWN,
       "goalkeeper_clear_right_down", nullptr},
      {"low left", "GoalKeeper_Jump_Left", true, atGoal, GoalKeeper_State::JUMP_LEFT_DOWN,
       "goalkeeper_clear_left_down", nullptr},
      {"high, slow ball",
       "GoalKeeper_Jump_Right",
       false,
       {0.0f, 0.0f, -4.0f},
       GoalKeeper_State::GOAL_KICK,
       nullptr,
       nullptr},
      {"low, slow ball",
       "GoalKeeper_Jump_Left",
       true,
       {0.0f, 0.0f, -4.0f},
       GoalKeeper_State::GOAL_KICK,
       nullptr,
       nullptr},
      {"high, ball going away",
       "GoalKeeper_Jump_Left",
       false,
       {0.0f, 0.0f, 20.0f},
       GoalKeeper_State::GOAL_KICK,
       nullptr,
       nullptr},
      {"low, ball going away",
       "GoalKeeper_Jump_Right",
       true,
       {0.0f, 0.0f, 20.0f},
       GoalKeeper_State::GOAL_KICK,
       nullptr,
       nullptr},
  };
  const std::regex judged(R"(det ([0-9.]+) speed ([0-9.]+))");
  for (const VolumeCase& c : cases) {
    KeeperPitch pitch;
    // A dive starts from any state and in any phase of the match; here the keeper would
    // otherwise stand still.
    pitch.keeper->state = GoalKeeper_State::GOAL_KICK;
    authored(*pitch.referee).state = InGameState::CORNER_DOING_2;
    // He faces +z, so his right is +x.
    const float side = std::string(c.tag) == "GoalKeeper_Jump_Right" ? 1.0f : -1.0f;
    engine::GameObject& volume = pitch.world.createObject("DiveVolume", pitch.keeperObject);
    volume.setTag(c.tag);
    // The two-unit cube reaches from 2 to 4 units out to the side, clear of the capsule, so the
    // ball meets the volume and not his body.
    volume.transform().setLocalPosition(glm::vec3(3.0f * side, c.low ? 0.5f : 2.0f, 0.0f));
    auto& box = volume.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = glm::vec3(2.0f);
    if (c.low) {
      volume.addComponent<GoalKeeperJump_Down>().goalKeeper = pitch.keeper;
    } else {
      volume.addComponent<GoalKeeperJump>().goalKeeper = pitch.keeper;
    }
    // Lets the new volume start up while the ball is still far away, before the log is captured.
    pitch.step();

    LogCapture log;
    // The ball is set in the middle of the volume. Even at 20 units per second it moves just 0.4
    // in the step, so it is still inside the cube, which reaches 1 unit from its centre.
    pitch.ballBody->setPosition(volume.transform().position());
    pitch.ballBody->setVelocity(c.velocity);
    pitch.step();

    EXPECT_EQ(pitch.keeper->state, c.expected) << c.name;
    if (c.clip != nullptr) {
      EXPECT_TRUE(pitch.animation->isPlaying(c.clip)) << c.name;
    }
    const std::vector<std::string> lines = log.lines();
    if (c.low) {
      // The low volume writes its judgement for every ball, dive or not.
      ASSERT_EQ(lines.size(), 1u) << c.name;
      std::smatch m;
      ASSERT_TRUE(std::regex_match(lines[0], m, judged)) << c.name << ": " << lines[0];
      const float angle = std::stof(m[1].str());
      const float speed = std::stof(m[2].str());
      EXPECT_NEAR(speed, glm::length(c.velocity), 0.5f) << c.name;
      // The slow ball at -4 logs an angle over 90 as well; it is its speed alone that keeps him
      // up.
      EXPECT_EQ(angle > 90.0f, c.velocity.z < 0.0f) << c.name;
    } else if (c.highLine != nullptr) {
      EXPECT_EQ(lines, std::vector<std::string>{c.highLine}) << c.name;
    } else {
      EXPECT_TRUE(lines.empty()) << c.name;
    }
  }
}

// A player's body enters the low volume at a speed and in a direction that would bring on a dive
// if it were the ball. He must neither dive nor log a judgement.
TEST(GoalKeeperDiveVolumes, IgnoreEverythingButTheBall) {
  KeeperPitch pitch;
  pitch.keeper->state = GoalKeeper_State::GOAL_KICK;
  engine::GameObject& volume = pitch.world.createObject("DiveVolume", pitch.keeperObject);
  volume.setTag("GoalKeeper_Jump_Left");
  volume.transform().setLocalPosition(glm::vec3(-3.0f, 0.5f, 0.0f));
  auto& box = volume.addComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.size = glm::vec3(2.0f);
  volume.addComponent<GoalKeeperJump_Down>().goalKeeper = pitch.keeper;
  engine::GameObject& player = pitch.world.createObject("Forward");
  player.setTag("PlayerTeam1");
  player.transform().setPosition(glm::vec3(-3.0f, 6.0f, 0.0f));
  auto& body = player.addComponent<engine::Rigidbody>();
  // Without gravity the body waits at y = 6, above the volume's top at 1.5, until the test moves
  // it.
  body.useGravity = false;
  player.addComponent<engine::SphereCollider>().radius = 0.3f;
  pitch.step();

  LogCapture log;
  body.setPosition(volume.transform().position());
  body.setVelocity(glm::vec3(0.0f, 0.0f, -20.0f));
  pitch.step();
  EXPECT_EQ(pitch.keeper->state, GoalKeeper_State::GOAL_KICK);
  EXPECT_TRUE(log.lines().empty());
}

struct HoldingDiveCase {
  const char* name;
  GoalKeeper_State state;
  const char* clip;
  bool kinematic;
  bool dives;
};

// The ball in a keeper's hands is his, even in the moments after the catch before his hold makes
// it kinematic, when the pick-up has it falling fast through his low dive volume: he keeps it
// and does not dive. Once the throw has let it go he dives at it like at any other ball.
TEST(GoalKeeperDiveVolumes, AKeeperWithTheBallInHisHandsDoesNotDive) {
  const HoldingDiveCase cases[] = {
      {"picking it up", GoalKeeper_State::GET_BALL_DOWN, "goalkeeper_get_ball_front", false, false},
      {"standing up with it", GoalKeeper_State::UP_WITH_BALL, "goalkeeper_catch_ball", false,
       false},
      {"winding up the throw", GoalKeeper_State::PASS_HAND, "goalkeeper_throw_out", true, false},
      {"after the throw let it go", GoalKeeper_State::PASS_HAND, "goalkeeper_throw_out", false,
       true},
  };
  for (const HoldingDiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeeperPitch pitch;
    // The low volume on his right takes in the hand that holds the ball.
    engine::GameObject& volume = pitch.world.createObject("DiveVolume", pitch.keeperObject);
    volume.setTag("GoalKeeper_Jump_Right");
    volume.transform().setLocalPosition(glm::vec3(0.5f, 1.4f, 1.0f));
    auto& box = volume.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    // Reaches from -0.5 to 1.5 across, 0.9 to 1.9 up and 0.5 to 1.5 ahead, around the hand at (0,
    // 1.4, 1).
    box.size = glm::vec3(2.0f, 1.0f, 1.0f);
    volume.addComponent<GoalKeeperJump_Down>().goalKeeper = pitch.keeper;
    pitch.step();

    pitch.keeper->state = c.state;
    pitch.animation->play(c.clip);
    pitch.ballBody->setKinematic(c.kinematic);
    pitch.ballBody->setPosition(pitch.hand->position());
    // About 8.2 units per second, mostly toward the goal, is enough for a dive by itself, so in
    // the first two cases the keeper's state has to hold him back. The two throwing cases share a
    // state and differ in the ball: held and kinematic, or free and moving.
    if (!c.kinematic) pitch.ballBody->setVelocity(glm::vec3(0.0f, -2.0f, -8.0f));
    pitch.step();

    const bool dived = pitch.keeper->state == GoalKeeper_State::JUMP_RIGHT_DOWN;
    EXPECT_EQ(dived, c.dives);
    EXPECT_EQ(pitch.animation->isPlaying("goalkeeper_clear_right_down"), c.dives);
  }
}

// `height` is that of the ball's centre in the keeper's frame. `touched` says whether the referee
// must record him as the last to touch the ball, which can be true without a catch.
struct CatchCase {
  const char* name;
  InGameState match;
  GoalKeeper_State keeper;
  const char* clip;
  float height;
  GoalKeeper_State expected;
  bool touched;
};

// A catch needs open play, a keeper who is resting, running out or walking home, and a ball whose
// centre is below a limit that lies between 0.34 and 0.36. A higher ball still counts as his
// touch; with busy hands or play stopped, the touch is not recorded either.
TEST(GoalKeeperCatch, TakesOnlyALowBallInOpenPlayWithFreeHands) {
  const CatchCase cases[] = {
      {"resting, low ball", InGameState::PLAYING, GoalKeeper_State::RESTING, nullptr, 0.2f,
       GoalKeeper_State::GET_BALL_DOWN, true},
      {"running out, low ball", InGameState::PLAYING, GoalKeeper_State::STOLE_BALL, nullptr, 0.2f,
       GoalKeeper_State::GET_BALL_DOWN, true},
      {"walking home, low ball", InGameState::PLAYING, GoalKeeper_State::GO_ORIGIN, nullptr, 0.2f,
       GoalKeeper_State::GET_BALL_DOWN, true},
      {"high ball", InGameState::PLAYING, GoalKeeper_State::STOLE_BALL, nullptr, 1.2f,
       GoalKeeper_State::STOLE_BALL, true},
      {"just under the catch height", InGameState::PLAYING, GoalKeeper_State::STOLE_BALL, nullptr,
       0.34f, GoalKeeper_State::GET_BALL_DOWN, true},
      {"just over the catch height", InGameState::PLAYING, GoalKeeper_State::STOLE_BALL, nullptr,
       0.36f, GoalKeeper_State::STOLE_BALL, true},
      {"standing up with a ball", InGameState::PLAYING, GoalKeeper_State::UP_WITH_BALL,
       "goalkeeper_catch_ball", 0.2f, GoalKeeper_State::UP_WITH_BALL, false},
      {"throwing", InGameState::PLAYING, GoalKeeper_State::PASS_HAND, "goalkeeper_throw_out", 0.2f,
       GoalKeeper_State::PASS_HAND, false},
      {"taking a goal kick", InGameState::PLAYING, GoalKeeper_State::GOAL_KICK, nullptr, 0.2f,
       GoalKeeper_State::GOAL_KICK, false},
      {"diving left", InGameState::PLAYING, GoalKeeper_State::JUMP_LEFT, "goalkeeper_clear_left_up",
       0.2f, GoalKeeper_State::JUMP_LEFT, false},
      {"diving low right", InGameState::PLAYING, GoalKeeper_State::JUMP_RIGHT_DOWN,
       "goalkeeper_clear_right_down", 0.2f, GoalKeeper_State::JUMP_RIGHT_DOWN, false},
      {"during a throw-in", InGameState::THROW_IN_CHASING, GoalKeeper_State::STOLE_BALL, nullptr,
       0.2f, GoalKeeper_State::STOLE_BALL, false},
      {"during a corner", InGameState::CORNER_DOING_2, GoalKeeper_State::STOLE_BALL, nullptr, 0.2f,
       GoalKeeper_State::STOLE_BALL, false},
      {"after a goal", InGameState::GOAL, GoalKeeper_State::STOLE_BALL, nullptr, 0.2f,
       GoalKeeper_State::STOLE_BALL, false},
  };
  for (const CatchCase& c : cases) {
    KeeperPitch pitch;
    engine::GameObject& carrier = pitch.world.createObject("Carrier");
    authored(*pitch.referee).state = c.match;
    pitch.keeper->state = c.keeper;
    if (c.clip != nullptr) pitch.animation->play(c.clip);
    // Another owner is set so that a catch can be seen to clear it and a refusal to leave it.
    pitch.sphere->owner = &carrier;
    // Against the keeper's shins or chest, overlapping his capsule.
    pitch.placeBallLocal(glm::vec3(0.0f, c.height, 0.5f));
    // One step is enough for contact: at height 0.2 the ball's centre is 0.54 from the centre of
    // the capsule's lower cap at y = 0.4, less than the two radii together, 0.6.
    pitch.step();

    EXPECT_EQ(pitch.keeper->state, c.expected) << c.name;
    EXPECT_EQ(pitch.referee->lastTouched, c.touched ? pitch.keeperObject : nullptr) << c.name;
    const bool caught = c.expected == GoalKeeper_State::GET_BALL_DOWN;
    EXPECT_EQ(pitch.sphere->owner, caught ? nullptr : &carrier) << c.name;
    if (caught) {
      EXPECT_TRUE(pitch.animation->isPlaying("goalkeeper_get_ball_front")) << c.name;
    }
  }
}

// Follows one ball from the pick-up to the throw and then times a second hold. The order is
// GET_BALL_DOWN, UP_WITH_BALL through the catch clip and the hold, PASS_HAND, GO_ORIGIN. The wait
// loops have a frame limit, so a keeper who gets stuck fails the test and does not hang it.
TEST(GoalKeeperHold, FirstHoldLastsOneSecondAfterTheCatchClipThenARandomTwoToFive) {
  KeeperPitch pitch;
  pitch.placeBallLocal(glm::vec3(0.0f, 0.2f, 0.5f));
  pitch.step();
  ASSERT_EQ(pitch.keeper->state, GoalKeeper_State::GET_BALL_DOWN);

  // The ball stays in the hand while the keeper picks it up and stands.
  int frames = 0;
  while (pitch.keeper->state != GoalKeeper_State::UP_WITH_BALL && frames < 100) {
    pitch.step();
    ++frames;
    // Looser than the 1e-4 used during the hold: until the body is kinematic, physics can still
    // move it a little within the step.
    EXPECT_NEAR(glm::distance(pitch.ball->transform().position(), pitch.hand->position()), 0.0f,
                0.05f);
  }
  ASSERT_EQ(pitch.keeper->state, GoalKeeper_State::UP_WITH_BALL);
  int catchFrames = 0;
  while (pitch.animation->isPlaying("goalkeeper_catch_ball") && catchFrames < 100) {
    pitch.step();
    ++catchFrames;
  }
  EXPECT_NEAR(catchFrames * kFrame, 0.5f, 2.5f * kFrame);
  // Standing with the ball he faces the centre of the pitch.
  EXPECT_NEAR(glm::dot(pitch.keeperObject->transform().forward(), glm::normalize(kCentre)), 1.0f,
              1e-4f);

  int holdFrames = 0;
  while (pitch.keeper->state == GoalKeeper_State::UP_WITH_BALL && holdFrames < 400) {
    pitch.step();
    ++holdFrames;
    EXPECT_TRUE(pitch.ballBody->kinematic());
    EXPECT_NEAR(glm::distance(pitch.ball->transform().position(), pitch.hand->position()), 0.0f,
                1e-4f);
  }
  ASSERT_EQ(pitch.keeper->state, GoalKeeper_State::PASS_HAND);
  // The hold is counted from the end of the catch clip: 1 s is 50 frames, and 48 to 52 pass.
  EXPECT_NEAR(holdFrames * kFrame, 1.0f, 2.5f * kFrame);
  EXPECT_TRUE(pitch.animation->isPlaying("goalkeeper_throw_out"));

  pitch.stepWhile(GoalKeeper_State::PASS_HAND);
  ASSERT_EQ(pitch.keeper->state, GoalKeeper_State::GO_ORIGIN);

  // The next hold is the time drawn at the first throw.
  pitch.ballBody->setKinematic(true);
  // Set by hand without playing the catch clip, so the frames counted below are the hold alone.
  pitch.keeper->state = GoalKeeper_State::UP_WITH_BALL;
  holdFrames = pitch.stepWhile(GoalKeeper_State::UP_WITH_BALL);
  EXPECT_GE(holdFrames * kFrame, 2.0f - kFrame);
  EXPECT_LE(holdFrames * kFrame, 5.0f + 2.0f * kFrame);
}

TEST(GoalKeeperThrow, ReleasesTheBallOnceAtTheThrowPoint) {
  KeeperPitch pitch;
  // A mass other than 1 shows up in the speeds below, which divide the force by it.
  pitch.ballBody->mass = 2.0f;
  pitch.ballBody->setKinematic(true);
  pitch.animation->play("goalkeeper_throw_out");
  pitch.keeper->state = GoalKeeper_State::PASS_HAND;

  std::vector<glm::vec3> velocities;
  int releasedAt = -1;
  for (int frame = 0; pitch.keeper->state == GoalKeeper_State::PASS_HAND && frame < 100; ++frame) {
    const bool wasHeld = pitch.ballBody->kinematic();
    const float t = pitch.animation->state("goalkeeper_throw_out")->normalizedTime();
    pitch.step();
    if (wasHeld && !pitch.ballBody->kinematic()) {
      EXPECT_GT(t, 0.65f);
      releasedAt = frame;
    }
    if (wasHeld && pitch.ballBody->kinematic()) {
      EXPECT_NEAR(glm::distance(pitch.ball->transform().position(), pitch.hand->position()), 0.0f,
                  1e-4f);
    }
    velocities.push_back(pitch.ballBody->velocity());
  }
  ASSERT_GE(releasedAt, 0);
  // The force acts over the next step: dv = F dt / m along the keeper's facing, plus lift.
  const glm::vec3 kick = velocities[static_cast<size_t>(releasedAt) + 1];
  // Forward 5000 x 0.02 / 2 = 50. Upward 1300 x 0.02 / 2 = 13, less 0.2 for one step of gravity,
  // leaves about 12.8.
  EXPECT_NEAR(kick.z, 5000.0f * kFrame / 2.0f, 0.5f);
  EXPECT_NEAR(kick.y, 1300.0f * kFrame / 2.0f - 9.81f * kFrame, 0.5f);
  // From the frame after the kick the forward speed may not rise, which shows that the force was
  // applied in one step and not again.
  for (size_t i = static_cast<size_t>(releasedAt) + 2; i < velocities.size(); ++i) {
    EXPECT_LE(velocities[i].z, velocities[i - 1].z + 1e-3f) << "pushed again at frame " << i;
  }
  // Walking home once the clip is over.
  EXPECT_EQ(pitch.keeper->state, GoalKeeper_State::GO_ORIGIN);
}

TEST(GoalKeeperThrow, AddsNoForceWhenTheBallWasReleasedElsewhere) {
  KeeperPitch pitch;
  // The ball is free from the start, so there is no release to make; the throw clip plays out and
  // the ball must stay at rest far up the pitch.
  pitch.ballBody->setKinematic(false);
  pitch.animation->play("goalkeeper_throw_out");
  pitch.keeper->state = GoalKeeper_State::PASS_HAND;
  pitch.stepWhile(GoalKeeper_State::PASS_HAND);
  EXPECT_NEAR(glm::length(pitch.ballBody->velocity()), 0.0f, 0.05f);
  EXPECT_EQ(pitch.keeper->state, GoalKeeper_State::GO_ORIGIN);
}

// `sideways` is the glide speed along x in units per second, negative to his left.
struct DiveCase {
  GoalKeeper_State state;
  const char* clip;
  float sideways;
};

TEST(GoalKeeperDive, GlidesSidewaysLyingDownThenChasesTheBall) {
  const DiveCase cases[] = {
      {GoalKeeper_State::JUMP_LEFT, "goalkeeper_clear_left_up", -7.0f},
      {GoalKeeper_State::JUMP_RIGHT, "goalkeeper_clear_right_up", 7.0f},
      {GoalKeeper_State::JUMP_LEFT_DOWN, "goalkeeper_clear_left_down", -4.0f},
      {GoalKeeper_State::JUMP_RIGHT_DOWN, "goalkeeper_clear_right_down", 4.0f},
  };
  for (const DiveCase& c : cases) {
    KeeperPitch pitch;
    const glm::vec3 start = pitch.keeperObject->transform().position();
    pitch.keeper->state = c.state;
    pitch.animation->play(c.clip);
    pitch.step();
    // 0 lays the capsule along x for the dive; 1, checked at the end, stands it upright again
    // along y.
    EXPECT_EQ(pitch.capsule->direction, 0) << c.clip;
    // With the step above this makes 41 frames, 0.82 s: past the end of the glide at 0.45 but
    // short of the clip's end, so he has stopped moving and is still in the dive.
    pitch.step(40);
    // The glide lasts while the clip is below 0.45 of its one-second length.
    const glm::vec3 moved = pitch.keeperObject->transform().position() - start;
    // 7 x 0.45 = 3.15 units for a high dive and 4 x 0.45 = 1.8 for a low one, give or take a frame
    // and a half of travel.
    EXPECT_NEAR(moved.x, c.sideways * 0.45f, std::abs(c.sideways) * 1.5f * kFrame) << c.clip;
    EXPECT_NEAR(moved.z, 0.0f, 1e-4f) << c.clip;
    EXPECT_EQ(pitch.keeper->state, c.state) << c.clip;
    EXPECT_EQ(pitch.capsule->direction, 0) << c.clip;

    pitch.step(15);
    EXPECT_EQ(pitch.keeper->state, GoalKeeper_State::STOLE_BALL) << c.clip;
    EXPECT_EQ(pitch.capsule->direction, 1) << c.clip;
  }
}

TEST(GoalKeeperMovement, RunsOutAtANearBallAndWalksBackToHisSpot) {
  KeeperPitch pitch;
  EXPECT_TRUE(pitch.animation->isPlaying("goalkeeper_rest"));
  pitch.ballBody->setPosition(glm::vec3(4.0f, kBallRadius, 12.0f));
  pitch.step();
  // Far ball: he only turns to face it, upright.
  EXPECT_EQ(pitch.keeper->state, GoalKeeper_State::RESTING);
  const glm::vec3 facing = pitch.keeperObject->transform().forward();
  // The target direction has y = 0 although the ball's centre is at 0.2, because he must turn
  // without leaning.
  EXPECT_NEAR(glm::dot(facing, glm::normalize(glm::vec3(4.0f, 0.0f, 12.0f))), 1.0f, 1e-4f);

  pitch.ballBody->setPosition(glm::vec3(3.0f, kBallRadius, 8.0f));
  pitch.step();
  EXPECT_EQ(pitch.keeper->state, GoalKeeper_State::STOLE_BALL);
  pitch.step(20);
  EXPECT_TRUE(pitch.animation->isPlaying("running"));
  // The ball was about 8.5 units away when he set off, so being under 7 after 20 more steps shows
  // that he ran toward it.
  EXPECT_LT(glm::distance(pitch.keeperObject->transform().position(), glm::vec3(3.0f, 0.0f, 8.0f)),
            7.0f);

  pitch.ballBody->setPosition(glm::vec3(0.0f, kBallRadius, 40.0f));
  pitch.keeper->state = GoalKeeper_State::GO_ORIGIN;
  int frames = 0;
  while (pitch.keeper->state == GoalKeeper_State::GO_ORIGIN && frames < 500) {
    pitch.step();
    ++frames;
  }
  EXPECT_EQ(pitch.keeper->state, GoalKeeper_State::RESTING);
  // He stops once nearer than 1; the extra 0.12 is one frame at 6 units per second.
  EXPECT_LT(glm::distance(pitch.keeperObject->transform().position(), glm::vec3(0.0f)),
            1.0f + 6.0f * kFrame);
}

// The edges of his two distances: a ball nearer than 10 draws him out of his rest, and his walk
// home ends once his spot is nearer than 1.
TEST(GoalKeeperMovement, RunsOutInsideTenAndIsHomeInsideOne) {
  struct Case {
    const char* name;
    GoalKeeper_State from;
    glm::vec3 ball;
    glm::vec3 keeper;
    GoalKeeper_State expected;
  };
  const Case cases[] = {
      {"ball a little nearer than 10",
       GoalKeeper_State::RESTING,
       {0.0f, kBallRadius, 9.95f},
       {0.0f, 0.0f, 0.0f},
       GoalKeeper_State::STOLE_BALL},
      {"ball a little farther than 10",
       GoalKeeper_State::RESTING,
       {0.0f, kBallRadius, 10.05f},
       {0.0f, 0.0f, 0.0f},
       GoalKeeper_State::RESTING},
      {"spot a little nearer than 1",
       GoalKeeper_State::GO_ORIGIN,
       {0.0f, kBallRadius, 40.0f},
       {0.0f, 0.0f, 0.95f},
       GoalKeeper_State::RESTING},
      {"spot a little farther than 1",
       GoalKeeper_State::GO_ORIGIN,
       {0.0f, kBallRadius, 40.0f},
       {0.0f, 0.0f, 1.05f},
       GoalKeeper_State::GO_ORIGIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeeperPitch pitch;
    // His spot was taken at the origin during start-up, so this moves him away from it and does
    // not move the spot.
    pitch.keeperObject->transform().setPosition(c.keeper);
    pitch.ballBody->setPosition(c.ball);
    pitch.keeper->state = c.from;
    // A single step is run, so the result rests on the distance set here and not on one he has
    // walked to.
    pitch.step();
    EXPECT_EQ(pitch.keeper->state, c.expected);
  }
}

// After a goal kick the spot lies straight behind him, or all but straight behind once his
// half turn has rounded: he turns round and walks back however exactly it lies behind him.
TEST(GoalKeeperMovement, WalksBackToASpotStraightOrNearlyStraightBehindHim) {
  // At offset 0 the spot is exactly opposite to his facing, where a turn has no shorter side; 1e-4
  // is all but that, on either side, and 0.5 is an ordinary turn.
  for (const float offset : {0.0f, 1e-4f, -1e-4f, 0.5f}) {
    KeeperPitch pitch;
    engine::Transform& body = pitch.keeperObject->transform();
    body.setPosition(glm::vec3(offset, 0.0f, 4.0f));
    body.setEulerAngles(glm::vec3(0.0f, 0.0f, 0.0f));
    pitch.keeper->state = GoalKeeper_State::GO_ORIGIN;
    const int frames = pitch.stepWhile(GoalKeeper_State::GO_ORIGIN, 300);
    EXPECT_LT(frames, 300) << "offset " << offset;
    EXPECT_EQ(pitch.keeper->state, GoalKeeper_State::RESTING) << "offset " << offset;
    EXPECT_LT(glm::distance(body.position(), glm::vec3(0.0f)), 1.0f + 6.0f * kFrame)
        << "offset " << offset;
  }
}

}  // namespace
