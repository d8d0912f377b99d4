/*
 * Checks the trigger volumes around the pitch: touch line, goal line, goal mouth and goalkeeper's
 * area. A pitch holds the referee, the ball and bodies with their own behaviour disabled; a test
 * puts the ball or a body somewhere, steps the world, and reads what the volumes wrote to the
 * referee, ball, players, keepers and event log. Order matters throughout, because a volume acts
 * during a frame and may depend on where something was in the frame before. That is why tests step
 * once from a harmless position before making the move they are about. Table-driven tests build a
 * new pitch for each case, so scores and logs do not carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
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
#include "engine/render/mesh_filter.hpp"
#include "engine/resources/mesh.hpp"
#include "engine/resources/resources.hpp"
#include "match/area_script.hpp"
#include "match/banda_script.hpp"
#include "match/corner_script.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/goal_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/player_script.hpp"
#include "match/sphere.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

// At this length 20 steps cover 0.4 seconds, a sum the goalkeeper's animation test relies on.
constexpr float kFrame = 0.02f;

// Remembers the volumes' reports, one line per report.
class RecordingLog : public MatchEventLog {
 public:
  // An entry is the kind and the volume's name, such as "touch_line TouchLine". The position is
  // dropped, so tests read it from the referee instead.
  std::vector<std::string> triggers;
  void trigger(const std::string& kind, const engine::GameObject& object, glm::vec3) override {
    triggers.push_back(kind + " " + object.name());
  }
  void taker(const std::string&, const engine::GameObject&) override {}
  void pass(const engine::GameObject&, const engine::GameObject*) override {}
  void shot(const engine::GameObject&) override {}
  void keeperCatch(const engine::GameObject&) override {}
  void keeperDive(const engine::GameObject&, const std::string&, bool) override {}
  void half(const std::string&) override {}
  void result(const std::string&, int, int) override {}
};

// A pitch with the volumes' partners: a resting referee on the main camera, a weightless ball
// that stays where a test puts it, and bodies for players and goalkeepers whose own components
// are disabled, so that only the volumes act and a test reads what they wrote.
struct TriggerPitch {
  engine::World world;
  // These point at things the world holds; the pitch frees none of them, and they last as long as
  // the world does.
  RecordingLog* log = nullptr;
  InGameState_Script* referee = nullptr;
  engine::GameObject* ball = nullptr;
  engine::Rigidbody* ballBody = nullptr;
  Sphere* sphere = nullptr;

  TriggerPitch() {
    engine::PhysicsWorld::install(world);
    engine::AnimationSystem::install(world);
    engine::Resources::install(world, std::filesystem::temp_directory_path());
    log = &world.addSystem<RecordingLog>();

    engine::GameObject& camera = world.createObject("Main Camera");
    camera.setTag("MainCamera");
    referee = &camera.addComponent<InGameState_Script>();
    referee->setEnabled(false);
    authored(*referee).state = InGameState::PLAYING;
    // A value no volume writes: it still reads -1 if nothing was called, and 2 after a throw-in,
    // corner or goal.
    authored(*referee).timeToChangeState = -1.0f;

    ball = &world.createObject("Ball");
    ball->setTag("Ball");
    ballBody = &ball->addComponent<engine::Rigidbody>();
    // Without this the ball would fall during steps and leave the spot a test chose.
    ballBody->useGravity = false;
    ball->addComponent<engine::SphereCollider>().radius = 0.2f;
    sphere = &ball->addComponent<Sphere>();
    sphere->setEnabled(false);
  }

  engine::GameObject& body(const std::string& name, const std::string& tag, glm::vec3 at) {
    engine::GameObject& o = world.createObject(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    // A kinematic body is not pushed by contacts or gravity, so it moves only when a test sets its
    // position.
    o.addComponent<engine::Rigidbody>().setKinematic(true);
    auto& capsule = o.addComponent<engine::CapsuleCollider>();
    // Lifts the capsule one unit, so that the object's own position is at the feet and tests can
    // place bodies at height 0.
    capsule.center = glm::vec3(0.0f, 1.0f, 0.0f);
    capsule.radius = 0.4f;
    return o;
  }
  // The starting values all differ from those a line volume writes when it sends a player back
  // (GO_ORIGIN, true, 0.5), so either outcome can be told from the fields.
  Player_Script& player(const std::string& name, const std::string& tag, glm::vec3 at) {
    auto& script = body(name, tag, at).addComponent<Player_Script>();
    script.setEnabled(false);
    script.state = Player_State::MOVE_AUTOMATIC;
    script.temporallyUnselectable = false;
    script.timeToBeSelectable = -1.0f;
    return script;
  }
  // The tag serves as the name too. It matters to the goal tests, where it decides which side a
  // goal counts for.
  GoalKeeper_Script& keeper(const std::string& tag, glm::vec3 at) {
    auto& script = body(tag, tag, at).addComponent<GoalKeeper_Script>();
    script.setEnabled(false);
    return script;
  }
  template <class T>
  T& volume(const std::string& name, glm::vec3 centre, glm::vec3 size) {
    engine::GameObject& o = world.createObject(name);
    o.transform().setPosition(centre);
    auto& box = o.addComponent<engine::BoxCollider>();
    // A trigger reports overlaps without blocking, so the ball and the bodies can pass into the
    // box.
    box.isTrigger = true;
    box.size = size;
    return o.addComponent<T>();
  }
  /// A goal mouth 8 wide and 3 high at z = 60, turned so that its face toward the pitch (the
  /// side z < 58.5) is the one a scoring ball comes through.
  Goal_Script& goal() {
    // The box spans x from -4 to 4, y from -0.5 to 2.5 and z from 58.5 to 61.5. The half turn
    // points its local z axis back at the pitch, which makes the face at z = 58.5 the front one.
    auto& g =
        volume<Goal_Script>("Goal", glm::vec3(0.0f, 1.0f, 60.0f), glm::vec3(8.0f, 3.0f, 3.0f));
    g.transform().setEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f));
    return g;
  }
  // A jump, not a kick: the ball is at the new place at once, and clearing its velocity keeps it
  // there. The next step sees the move as one straight path from the old place to the new one,
  // which the goal tests build on.
  void putBall(glm::vec3 at) {
    ballBody->setPosition(at);
    ballBody->setVelocity(glm::vec3(0.0f));
  }
  static void move(Player_Script& p, glm::vec3 at) { p.transform().setPosition(at); }
  // Nothing a test has moved or changed reaches the volumes until a frame runs.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
  }
};

void expectSentBack(const Player_Script& p, const std::string& what) {
  EXPECT_EQ(p.state, Player_State::GO_ORIGIN) << what;
  EXPECT_TRUE(p.temporallyUnselectable) << what;
  EXPECT_FLOAT_EQ(p.timeToBeSelectable, 0.5f) << what;
}

// The counterpart for a player the volumes must not touch: the values are those he was created
// with.
void expectLeftAlone(const Player_Script& p, const std::string& what) {
  EXPECT_EQ(p.state, Player_State::MOVE_AUTOMATIC) << what;
  EXPECT_FALSE(p.temporallyUnselectable) << what;
}

// The touch line runs along x = 30, the visitors' goal line along z = 50 with its corner spots
// at x = -30 ("down") and x = 30 ("up").
struct LinePitch : TriggerPitch {
  Banda_Script* touchLine = nullptr;
  Corner_Script* goalLine = nullptr;
  engine::GameObject* area = nullptr;
  engine::Transform* goalKickSpot = nullptr;
  GoalKeeper_Script* keeperOponent = nullptr;

  LinePitch() {
    // The box covers x from 30 to 32 and z from -50 to 50, so its inner face is the line itself.
    touchLine = &volume<Banda_Script>("TouchLine", glm::vec3(31.0f, 1.0f, 0.0f),
                                      glm::vec3(2.0f, 4.0f, 100.0f));
    // This one covers x from -30 to 30 and z from 50 to 52.
    goalLine = &volume<Corner_Script>("GoalLine", glm::vec3(0.0f, 1.0f, 51.0f),
                                      glm::vec3(60.0f, 4.0f, 2.0f));
    goalLine->gameObject().setTag("Corner_Oponent");
    auto spot = [&](const char* name, glm::vec3 at) {
      engine::GameObject& o = world.createObject(name);
      o.transform().setPosition(at);
      return &o.transform();
    };
    goalLine->downPosition = spot("CornerDown", glm::vec3(-30.0f, 0.0f, 50.0f));
    goalLine->upPosition = spot("CornerUp", glm::vec3(30.0f, 0.0f, 50.0f));
    goalKickSpot = spot("GoalKickSpot", glm::vec3(0.0f, 0.0f, 45.0f));
    goalLine->point_goalkick = goalKickSpot;
    area = &world.createObject("AreaBox");
    keeperOponent = &keeper("GoalKeeper_Oponent", glm::vec3(0.0f, 0.0f, 48.0f));
    goalLine->goalKeeper = &keeperOponent->gameObject();
    goalLine->area = area;
    // The first frame runs with the ball in the middle, so that a later jump over a line is a
    // crossing and not a starting position.
    putBall(glm::vec3(0.0f, 0.2f, 0.0f));
    step();
  }
};

TEST(Banda_Script, GivesAThrowInAtTheCrossingPoint) {
  LinePitch pitch;
  engine::GameObject& carrier = pitch.world.createObject("Carrier");
  pitch.sphere->owner = &carrier;
  // Half a unit past the line at x = 30. This exact point must reach the referee as the place of
  // the throw-in.
  pitch.putBall(glm::vec3(30.5f, 0.2f, 7.0f));
  pitch.step();
  EXPECT_EQ(pitch.referee->state, InGameState::THROW_IN);
  EXPECT_FLOAT_EQ(pitch.referee->timeToChangeState, 2.0f);
  EXPECT_NEAR(glm::distance(pitch.referee->positionSide, glm::vec3(30.5f, 0.2f, 7.0f)), 0.0f,
              1e-4f);
  // The call takes the ball from its carrier, who would otherwise still own it during the restart.
  EXPECT_EQ(pitch.sphere->owner, nullptr);
  EXPECT_EQ(pitch.log->triggers, std::vector<std::string>{"touch_line TouchLine"});
}

struct CornerSpotCase {
  const char* name;
  float x;
  const char* spot;
};

// The spots are 60 apart. At x = -10 the distances are 20 and 40, so "down" wins; at 12 they are
// 42 and 18, so "up" does. At exactly 0 the tie goes to "down", and 0.01 is enough to tip it.
TEST(Corner_Script, HandsTheRefereeTheNearerCornerSpotAndThisEndsGoalKick) {
  const CornerSpotCase cases[] = {
      {"near the down corner", -10.0f, "CornerDown"},
      {"near the up corner", 12.0f, "CornerUp"},
      {"exactly half-way", 0.0f, "CornerDown"},
      {"just past half-way", 0.01f, "CornerUp"},
  };
  for (const CornerSpotCase& c : cases) {
    LinePitch pitch;
    engine::GameObject& carrier = pitch.world.createObject("Carrier");
    pitch.sphere->owner = &carrier;
    pitch.putBall(glm::vec3(c.x, 0.2f, 50.5f));
    pitch.step();
    EXPECT_EQ(pitch.referee->state, InGameState::CORNER) << c.name;
    EXPECT_FLOAT_EQ(pitch.referee->timeToChangeState, 2.0f) << c.name;
    ASSERT_NE(pitch.referee->cornerSource, nullptr) << c.name;
    EXPECT_EQ(pitch.referee->cornerSource->gameObject().name(), c.spot) << c.name;
    // Besides the corner spot, the referee gets this end's area, goal kick spot, keeper and the
    // volume itself, so he has what either a corner or a goal kick at this end needs.
    EXPECT_EQ(pitch.referee->areaCorner, pitch.area) << c.name;
    EXPECT_EQ(pitch.referee->goal_kick, pitch.goalKickSpot) << c.name;
    EXPECT_EQ(pitch.referee->goalKeeper, &pitch.keeperOponent->gameObject()) << c.name;
    EXPECT_EQ(pitch.referee->cornerTrigger, &pitch.goalLine->gameObject()) << c.name;
    EXPECT_EQ(pitch.sphere->owner, nullptr) << c.name;
    EXPECT_EQ(pitch.log->triggers, std::vector<std::string>{"goal_line GoalLine"}) << c.name;
  }
}

// A point just over each line (on the ground) and the direction along it.
struct Line {
  const char* name;
  glm::vec3 inside;
  glm::vec3 along;
};
const Line kLines[] = {{"touch line", {30.5f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}},
                       {"goal line", {8.0f, 0.0f, 50.5f}, {1.0f, 0.0f, 0.0f}}};

TEST(LineVolumes, SendBackPlayersWithoutTheBallButNotTheCarrier) {
  for (const Line& line : kLines) {
    LinePitch pitch;
    Player_Script& carrier = pitch.player("Carrier", "PlayerTeam1", glm::vec3(0.0f, 0.0f, -3.0f));
    Player_Script& mate = pitch.player("Mate", "PlayerTeam1", glm::vec3(5.0f, 0.0f, -3.0f));
    Player_Script& visitor = pitch.player("Visitor", "OponentTeam", glm::vec3(-5.0f, 0.0f, -3.0f));
    pitch.sphere->owner = &carrier.gameObject();
    // Everyone is on the pitch in this frame, so the moves below are entries into the volume.
    pitch.step();

    // All three run over the line while the ball is still in play.
    TriggerPitch::move(carrier, line.inside);
    // Two units to either side of the carrier: wide enough that capsules of radius 0.4 do not
    // overlap, and still within the line's box.
    TriggerPitch::move(mate, line.inside + line.along * 2.0f);
    TriggerPitch::move(visitor, line.inside - line.along * 2.0f);
    pitch.step();
    expectLeftAlone(carrier, std::string(line.name) + ": carrier");
    expectSentBack(mate, std::string(line.name) + ": team mate");
    expectSentBack(visitor, std::string(line.name) + ": opponent");
    // The ball itself stayed in the middle. Players over a line, even the one who owns it, do not
    // put it out of play.
    EXPECT_EQ(pitch.referee->state, InGameState::PLAYING) << line.name;
    EXPECT_EQ(pitch.sphere->owner, &carrier.gameObject()) << line.name;
    EXPECT_TRUE(pitch.log->triggers.empty()) << line.name;
  }
}

// A ball and a player cross together while the referee is in a state other than PLAYING. None of
// the fields a call would write may change: state, delay, corner spot, throw-in point, owner and
// the player's own state all keep their earlier values.
TEST(LineVolumes, DoNothingOutsideOpenPlay) {
  const InGameState stopped[] = {InGameState::PREPARE_TO_KICK_OFF, InGameState::GOAL,
                                 InGameState::THROW_IN_CHASING, InGameState::CORNER_CHASING,
                                 InGameState::GOAL_KICK_RUNNING};
  for (InGameState s : stopped) {
    for (const Line& line : kLines) {
      const std::string what = std::string(line.name) + " in " + toString(s);
      LinePitch pitch;
      Player_Script& runner = pitch.player("Runner", "OponentTeam", glm::vec3(0.0f, 0.0f, -3.0f));
      engine::GameObject& carrier = pitch.world.createObject("Carrier");
      pitch.sphere->owner = &carrier;
      pitch.step();
      authored(*pitch.referee).state = s;
      TriggerPitch::move(runner, line.inside + line.along * 2.0f);
      // Raised by the ball's radius of 0.2, so it rests on the ground at the crossing point.
      pitch.putBall(line.inside + glm::vec3(0.0f, 0.2f, 0.0f));
      pitch.step();
      EXPECT_EQ(pitch.referee->state, s) << what;
      EXPECT_FLOAT_EQ(pitch.referee->timeToChangeState, -1.0f) << what;
      EXPECT_EQ(pitch.referee->cornerSource, nullptr) << what;
      EXPECT_EQ(pitch.referee->positionSide, glm::vec3(0.0f)) << what;
      EXPECT_EQ(pitch.sphere->owner, &carrier) << what;
      expectLeftAlone(runner, what);
      EXPECT_TRUE(pitch.log->triggers.empty()) << what;
    }
  }
}

// The ball beyond a line when open play resumes (it went over while the restart was staged, or
// the restart's kick sent it there) is out at once, with the same call as a crossing in play.
TEST(LineVolumes, ABallBeyondALineWhenOpenPlayResumesIsOut) {
  for (const Line& line : kLines) {
    LinePitch pitch;
    const glm::vec3 over = line.inside + glm::vec3(0.0f, 0.2f, 0.0f);
    authored(*pitch.referee).state = InGameState::CORNER_CHASING;
    pitch.ballBody->setKinematic(true);
    pitch.putBall(over);
    // Three frames beyond the line without a call show that the volume waits for the state to
    // change and does not act on the overlap alone.
    pitch.step(3);
    EXPECT_TRUE(pitch.log->triggers.empty()) << line.name;
    pitch.ballBody->setKinematic(false);
    authored(*pitch.referee).state = InGameState::PLAYING;
    // The ball has not moved since it went over, so no new entry happens in this frame. The volume
    // has to notice a ball that is already inside.
    pitch.step();
    const bool touch = std::string(line.name) == "touch line";
    EXPECT_EQ(pitch.referee->state, touch ? InGameState::THROW_IN : InGameState::CORNER)
        << line.name;
    EXPECT_FLOAT_EQ(pitch.referee->timeToChangeState, 2.0f) << line.name;
    if (touch) {
      EXPECT_NEAR(glm::distance(pitch.referee->positionSide, over), 0.0f, 1e-4f);
    }
    EXPECT_EQ(pitch.log->triggers.size(), 1u) << line.name;
  }
}

// A restart's kick that goes straight over a line is out even if the ball has bounced back in
// by the time the referee hands back to open play; a ball that crossed while the referee was
// still counting down to the last call is not called twice.
TEST(LineVolumes, ARestartKickedOverALineIsOutOnceOpenPlayResumes) {
  // "during" is the state when the ball crosses, "then" the one that follows before open play, and
  // "out" whether the crossing is called. The three kicking states lead to a call; THROW_IN and
  // GOAL, where the last call is still counting down, do not.
  const struct {
    InGameState during;
    InGameState then;
    bool out;
  } cases[] = {{InGameState::CORNER_DOING_2, InGameState::CORNER_DONE, true},
               {InGameState::THROW_IN_DOING, InGameState::THROW_IN_DONE, true},
               {InGameState::GOAL_KICK_KICKING, InGameState::GOAL_KICK_KICKING, true},
               {InGameState::THROW_IN, InGameState::THROW_IN_CHASING, false},
               {InGameState::GOAL, InGameState::PREPARE_TO_KICK_OFF, false}};
  for (const auto& c : cases) {
    for (const Line& line : kLines) {
      const std::string what = std::string(line.name) + " in " + toString(c.during);
      LinePitch pitch;
      authored(*pitch.referee).state = c.during;
      const glm::vec3 over = line.inside + line.along * 3.0f + glm::vec3(0.0f, 0.2f, 0.0f);
      pitch.putBall(over);
      pitch.step();
      // Back on the pitch before play resumes, so a later call can only come from a crossing the
      // volume remembered.
      pitch.putBall(glm::vec3(0.0f, 0.2f, 10.0f));
      pitch.step(2);
      EXPECT_TRUE(pitch.log->triggers.empty()) << what;
      authored(*pitch.referee).state = c.then;
      // A frame in the in-between state is needed for the volumes to see it; going straight to
      // PLAYING would leave out part of what the case describes.
      pitch.step();
      authored(*pitch.referee).state = InGameState::PLAYING;
      pitch.step(2);
      if (!c.out) {
        EXPECT_EQ(pitch.referee->state, InGameState::PLAYING) << what;
        EXPECT_TRUE(pitch.log->triggers.empty()) << what;
        continue;
      }
      const bool touch = std::string(line.name) == "touch line";
      EXPECT_EQ(pitch.referee->state, touch ? InGameState::THROW_IN : InGameState::CORNER) << what;
      EXPECT_EQ(pitch.log->triggers.size(), 1u) << what;
      if (touch) {
        // The throw-in is taken where the ball went over, not where it lies now.
        EXPECT_NEAR(glm::distance(pitch.referee->positionSide, over), 0.0f, 1e-4f) << what;
      } else {
        ASSERT_NE(pitch.referee->cornerSource, nullptr) << what;
        // The crossing was at x = 8 + 3 = 11, nearer the spot at 30. The ball now lies at x = 0,
        // which would tie and give "down", so this too proves that the remembered point is used.
        EXPECT_EQ(pitch.referee->cornerSource->gameObject().name(), "CornerUp") << what;
      }
    }
  }
}

// The first clip is short enough to end within the 20 steps the goal test waits, and "rest" is
// what should follow it.
std::shared_ptr<const engine::ClipSet> keeperClips() {
  std::vector<engine::AnimationClip> clips;
  clips.emplace_back("goalkeeper_throw_out", 0.3f, false);
  clips.emplace_back("rest", 1.0f, true);
  return std::make_shared<const engine::ClipSet>("keeper", std::move(clips));
}

// The keeper's tag says whose goal it is: a ball past GoalKeeper_Oponent counts for the local
// side, one past GoalKeeper for the visitors. The two numbers are the expected score.
struct GoalCase {
  const char* keeperTag;
  InGameState before;
  std::int32_t local;
  std::int32_t visiting;
};

TEST(Goal_Script, CountsAGoalOnceInAnyMatchStateAndRestartsTheDelayOnReEntry) {
  const GoalCase cases[] = {
      {"GoalKeeper_Oponent", InGameState::PLAYING, 1, 0},
      {"GoalKeeper", InGameState::PLAYING, 0, 1},
      {"GoalKeeper_Oponent", InGameState::THROW_IN_DOING, 1, 0},
      {"GoalKeeper", InGameState::CORNER_DOING_2, 0, 1},
  };
  for (const GoalCase& c : cases) {
    const std::string what = std::string(c.keeperTag) + " from " + toString(c.before);
    TriggerPitch pitch;
    GoalKeeper_Script& keeper = pitch.keeper(c.keeperTag, glm::vec3(0.0f, 0.0f, 57.0f));
    // Set to something other than GOAL_KICK, so that the change made by the goal shows.
    keeper.state = GoalKeeper_State::STOLE_BALL;
    auto& animation = keeper.gameObject().addComponent<engine::Animation>();
    animation.setClips(keeperClips());
    Goal_Script& goal = pitch.goal();
    goal.goalKeeper = &keeper.gameObject();
    goal.ingame = pitch.referee;
    engine::GameObject& carrier = pitch.world.createObject("Carrier");
    // In front of the goal for one frame, so that the next move to z = 60 passes through the front
    // face at 58.5.
    pitch.putBall(glm::vec3(0.0f, 0.2f, 40.0f));
    pitch.step();
    // Changed only after the ball has settled. Two of the cases use restart states, since a goal
    // counts outside open play as well.
    authored(*pitch.referee).state = c.before;
    pitch.sphere->owner = &carrier;
    animation.play("goalkeeper_throw_out");

    pitch.putBall(glm::vec3(1.0f, 1.0f, 60.0f));
    pitch.step();
    EXPECT_EQ(pitch.referee->state, InGameState::GOAL) << what;
    EXPECT_FLOAT_EQ(pitch.referee->timeToChangeState, 2.0f) << what;
    EXPECT_EQ(pitch.referee->score_local, c.local) << what;
    EXPECT_EQ(pitch.referee->score_visiting, c.visiting) << what;
    EXPECT_EQ(pitch.referee->scoredbylocal, c.local == 1) << what;
    EXPECT_EQ(pitch.referee->scoredbyvisiting, c.visiting == 1) << what;
    EXPECT_EQ(pitch.sphere->owner, nullptr) << what;
    EXPECT_EQ(keeper.state, GoalKeeper_State::GOAL_KICK) << what;
    // "rest" waits for the clip that plays.
    EXPECT_TRUE(animation.isPlaying("goalkeeper_throw_out")) << what;
    // 0.4 seconds, longer than the 0.3 of the throwing clip, so the queued "rest" has taken over
    // by now.
    pitch.step(20);
    EXPECT_TRUE(animation.isPlaying("rest")) << what;

    // The ball bounces out and back in before the referee has handled the goal.
    authored(*pitch.referee).timeToChangeState = 0.7f;
    // Owner and keeper are put back as before the goal, and the delay above is lowered to 0.7. The
    // second entry must write all three again, while the score stays as it was.
    pitch.sphere->owner = &carrier;
    keeper.state = GoalKeeper_State::STOLE_BALL;
    pitch.putBall(glm::vec3(0.0f, 0.2f, 50.0f));
    pitch.step();
    pitch.putBall(glm::vec3(-1.0f, 1.0f, 60.0f));
    pitch.step();
    EXPECT_EQ(pitch.referee->score_local, c.local) << what;
    EXPECT_EQ(pitch.referee->score_visiting, c.visiting) << what;
    EXPECT_FLOAT_EQ(pitch.referee->timeToChangeState, 2.0f) << what;
    EXPECT_EQ(pitch.referee->state, InGameState::GOAL) << what;
    EXPECT_EQ(pitch.sphere->owner, nullptr) << what;
    EXPECT_EQ(keeper.state, GoalKeeper_State::GOAL_KICK) << what;
    // Both entries are logged although only one goal was counted, so the log follows crossings and
    // not the score.
    EXPECT_EQ(pitch.log->triggers, (std::vector<std::string>{"goal Goal", "goal Goal"})) << what;
  }
}

struct GoalPathCase {
  const char* name;
  // Visited one point per frame. The straight stretch between two points is what counts, so the
  // order of points decides through which face the ball comes in.
  std::vector<glm::vec3> path;
  bool scores;
};

// Only a ball whose centre passes the pitch-side face touching it between the posts and under
// the bar scores; the face's rectangle is 8 wide and reaches 2.5 high, and the ball's radius is
// 0.2.
TEST(Goal_Script, OnlyABallComingInFromThePitchBetweenThePostsAndUnderTheBarScores) {
  // With the radius added, the limits for the centre are 4 + 0.2 = 4.2 sideways and 2.5 + 0.2 =
  // 2.7 upward, so 4.18 and 2.68 score while 4.22 and 2.72 do not. The grazing ball goes from x =
  // 4.1 to 3.5 and is at about 3.59 when it reaches z = 58.5. The last case passes that plane at x
  // = 6, outside the post, so moving sideways into the mouth afterwards does not score.
  const GoalPathCase cases[] = {
      {"through the mouth", {{0.0f, 0.5f, 50.0f}, {0.0f, 1.0f, 60.0f}}, true},
      {"grazing a post", {{4.1f, 1.0f, 50.0f}, {3.5f, 1.0f, 60.0f}}, true},
      {"under the bar", {{0.0f, 2.6f, 55.0f}, {0.0f, 2.0f, 60.0f}}, true},
      // At the edges: the ball counts while its centre is within its radius of the rectangle.
      {"inside a post by a little less than the radius",
       {{4.18f, 1.0f, 50.0f}, {4.18f, 1.0f, 60.0f}},
       true},
      {"wide of a post by a little more than the radius",
       {{4.22f, 1.0f, 50.0f}, {4.22f, 1.0f, 60.0f}},
       false},
      {"under the bar by a little less than the radius",
       {{0.0f, 2.68f, 50.0f}, {0.0f, 2.68f, 60.0f}},
       true},
      {"over the bar by a little more than the radius",
       {{0.0f, 2.72f, 50.0f}, {0.0f, 2.72f, 60.0f}},
       false},
      {"from behind the goal",
       {{10.0f, 1.0f, 50.0f}, {10.0f, 1.0f, 70.0f}, {0.0f, 1.0f, 70.0f}, {0.0f, 1.0f, 60.0f}},
       false},
      {"through a side net", {{10.0f, 1.0f, 60.0f}, {0.0f, 1.0f, 60.0f}}, false},
      {"down through the roof", {{0.0f, 10.0f, 60.0f}, {0.0f, 1.0f, 60.0f}}, false},
      {"over the bar, then down behind it",
       {{0.0f, 6.0f, 50.0f}, {0.0f, 6.0f, 62.0f}, {0.0f, 1.0f, 60.0f}},
       false},
      {"past the post, then sideways in",
       {{5.0f, 1.0f, 50.0f}, {5.0f, 1.0f, 59.0f}, {0.0f, 1.0f, 60.0f}},
       false},
      {"carried in from behind the line",
       {{0.0f, 0.5f, 50.0f}, {6.0f, 0.5f, 57.0f}, {6.0f, 0.5f, 60.0f}, {0.0f, 0.5f, 60.0f}},
       false},
  };
  for (const GoalPathCase& c : cases) {
    TriggerPitch pitch;
    GoalKeeper_Script& keeper = pitch.keeper("GoalKeeper", glm::vec3(0.0f, 0.0f, 57.0f));
    Goal_Script& goal = pitch.goal();
    goal.goalKeeper = &keeper.gameObject();
    goal.ingame = pitch.referee;
    // Starts in midfield, well before the face, so the first stretch of a path never begins inside
    // the goal.
    pitch.putBall(glm::vec3(0.0f, 0.2f, 0.0f));
    pitch.step();
    for (const glm::vec3& at : c.path) {
      pitch.putBall(at);
      pitch.step();
    }
    // One more frame at the last point: a ball that lies in the mouth without having come through
    // the front must still not score.
    pitch.step();
    EXPECT_EQ(pitch.referee->score_visiting, c.scores ? 1 : 0) << c.name;
    EXPECT_EQ(pitch.referee->state, c.scores ? InGameState::GOAL : InGameState::PLAYING) << c.name;
    // RESTING is the state a keeper starts in. His component is disabled, so only the goal could
    // have changed it.
    EXPECT_EQ(keeper.state, c.scores ? GoalKeeper_State::GOAL_KICK : GoalKeeper_State::RESTING)
        << c.name;
  }
}

TEST(Goal_Script, IgnoresEverythingButTheBall) {
  TriggerPitch pitch;
  GoalKeeper_Script& keeper = pitch.keeper("GoalKeeper", glm::vec3(0.0f, 0.0f, 57.0f));
  Goal_Script& goal = pitch.goal();
  goal.goalKeeper = &keeper.gameObject();
  goal.ingame = pitch.referee;
  Player_Script& forward = pitch.player("Forward", "OponentTeam", glm::vec3(0.0f, 0.0f, 40.0f));
  pitch.step();
  // A player goes right into the mouth by the way a ball would score, and neither the score, the
  // referee nor the keeper may react.
  TriggerPitch::move(forward, glm::vec3(0.0f, 0.0f, 60.0f));
  pitch.step();
  EXPECT_EQ(pitch.referee->state, InGameState::PLAYING);
  EXPECT_EQ(pitch.referee->score_visiting, 0);
  EXPECT_EQ(keeper.state, GoalKeeper_State::RESTING);
}

// Five net vertices in the net's own frame: three along the x axis facing +z, one between them
// facing -z, and one a unit in front of the strip, facing +z.
std::unique_ptr<engine::Mesh> netMesh() {
  engine::MeshData data;
  data.name = "net";
  data.positions = {{0.0f, 0.0f, 0.0f},
                    {2.0f, 0.0f, 0.0f},
                    {4.0f, 0.0f, 0.0f},
                    {1.0f, 0.0f, 0.0f},
                    {2.0f, 0.0f, 1.0f}};
  data.normals = {{0.0f, 0.0f, 1.0f},
                  {0.0f, 0.0f, 1.0f},
                  {0.0f, 0.0f, 1.0f},
                  {0.0f, 0.0f, -1.0f},
                  {0.0f, 0.0f, 1.0f}};
  data.indices = {0, 1, 3, 1, 2, 3, 1, 4, 2};
  return std::make_unique<engine::Mesh>(std::move(data));
}

// Compares by distance because the dents are float results. A wrong count ends only this helper,
// not the test that called it.
void expectVertices(const engine::Mesh& mesh, const std::vector<glm::vec3>& expected,
                    const std::string& what) {
  ASSERT_EQ(mesh.vertices().size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(glm::distance(mesh.vertices()[i], expected[i]), 0.0f, 1e-4f)
        << what << ", vertex " << i;
  }
}

TEST(Goal_Script, DentsItsOwnNetAroundTheBallOnTheSideTheNormalsFace) {
  TriggerPitch pitch;
  engine::Mesh* shared = engine::Resources::of(pitch.world)->add("Models/net", netMesh());
  // A copy taken before a goal has used the mesh, so it still holds the undented shape when the
  // checks compare against it.
  const std::vector<glm::vec3> rest = shared->vertices();

  // Two goals whose nets start from the same mesh; the first net is turned and moved so that
  // its own frame differs from the world's.
  auto makeGoal = [&](const char* name, glm::vec3 at, float yaw) {
    engine::GameObject& net = pitch.world.createObject(std::string(name) + "Net");
    net.transform().setPosition(at);
    net.transform().setEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
    auto& filter = net.addComponent<engine::MeshFilter>();
    filter.mesh = shared;
    // The trigger is a cube 12 wide centred on the net, large enough to hold every ball position
    // used below. The net keeps its own transform, separate from the goal's.
    auto& goal = pitch.volume<Goal_Script>(name, at, glm::vec3(12.0f, 12.0f, 12.0f));
    goal.red = &filter;
    goal.ingame = pitch.referee;
    return &filter;
  };
  engine::MeshFilter* near = makeGoal("Goal", glm::vec3(5.0f, 2.0f, 60.0f), 90.0f);
  engine::MeshFilter* far = makeGoal("OtherGoal", glm::vec3(0.0f, 2.0f, -60.0f), 0.0f);
  pitch.putBall(glm::vec3(0.0f, 0.2f, 0.0f));
  pitch.step();
  // After the first frame each goal must have a mesh of its own. If the filters still shared one,
  // a dent in this net would appear in the other and in the loaded mesh.
  ASSERT_NE(near->mesh, shared);
  ASSERT_NE(far->mesh, shared);
  ASSERT_NE(near->mesh, far->mesh);

  // Ball positions are given in the net's frame and turned into world positions through this, so
  // the expected vertices stay simple although the net is turned by 90 degrees.
  const engine::Transform& frame = near->transform();
  // The ball enters; the dent follows on every later step while it stays inside.
  pitch.putBall(frame.transformPoint(glm::vec3(0.0f, 0.0f, 1.0f)));
  pitch.step(2);
  // Within 3 units and in front: pulled 1/(d + 0.1) of the way toward the ball. Farther than 3,
  // behind its normal, or level with it (the fifth): at rest.
  expectVertices(*near->mesh,
                 {{0.0f, 0.0f, 1.0f / 1.1f},
                  {2.0f - 2.0f / 2.336068f, 0.0f, 1.0f / 2.336068f},
                  rest[2],
                  rest[3],
                  rest[4]},
                 "ball 1 in front");

  pitch.putBall(frame.transformPoint(glm::vec3(0.0f, 0.0f, 0.5f)));
  // The dent is worked out from the resting shape, not from the previous dent. The first vertex is
  // 0.5 away, so it moves 0.5 / 0.6, about 0.83, from its resting place. The second is sqrt(4.25),
  // about 2.06, away, which gives the divisor 2.16.
  pitch.step();
  expectVertices(*near->mesh,
                 {{0.0f, 0.0f, 0.5f / 0.6f},
                  {2.0f - 2.0f / 2.161553f, 0.0f, 0.5f / 2.161553f},
                  rest[2],
                  rest[3],
                  rest[4]},
                 "ball 0.5 in front");

  pitch.putBall(frame.transformPoint(glm::vec3(3.0f, 0.0f, 1.0f)));
  pitch.step();
  // Now the first vertex is out of reach and the third within it.
  const float pull = 1.0f / (std::sqrt(2.0f) + 0.1f);
  // The first vertex is now sqrt(10), about 3.16, from the ball and goes back to rest. The second
  // and third are both sqrt(2) away on opposite sides, so they move by the same amount, about
  // 0.66, toward each other and forward.
  expectVertices(*near->mesh,
                 {rest[0], {2.0f + pull, 0.0f, pull}, {4.0f - pull, 0.0f, pull}, rest[3], rest[4]},
                 "ball moved along the net");

  // Gone from the volume: the net keeps its last shape.
  const std::vector<glm::vec3> last = near->mesh->vertices();
  pitch.putBall(glm::vec3(0.0f, 0.2f, 0.0f));
  pitch.step(3);
  expectVertices(*near->mesh, last, "ball gone");

  expectVertices(*far->mesh, rest, "the other net");
  expectVertices(*shared, rest, "the loaded mesh");
}

TEST(Area_Script, SendsAGoalkeeperWhoLeavesHisAreaBackInAnyMatchState) {
  for (const char* tag : {"GoalKeeper", "GoalKeeper_Oponent"}) {
    TriggerPitch pitch;
    // The box covers z from 40 to 50, so everyone placed at z = 46 starts inside it.
    pitch.volume<Area_Script>("Area", glm::vec3(0.0f, 1.0f, 45.0f), glm::vec3(20.0f, 4.0f, 10.0f));
    GoalKeeper_Script& keeper = pitch.keeper(tag, glm::vec3(0.0f, 0.0f, 46.0f));
    Player_Script& defender = pitch.player("Defender", "PlayerTeam1", glm::vec3(3.0f, 0.0f, 46.0f));
    pitch.putBall(glm::vec3(-3.0f, 0.5f, 46.0f));
    keeper.state = GoalKeeper_State::STOLE_BALL;
    // A state outside open play, since the area must hold the keeper back whatever the referee is
    // doing.
    authored(*pitch.referee).state = InGameState::GOAL_KICK_RUNNING;
    pitch.step(2);
    EXPECT_EQ(keeper.state, GoalKeeper_State::STOLE_BALL) << tag;

    // The ball and a defender leave: nothing.
    pitch.putBall(glm::vec3(-3.0f, 0.5f, 30.0f));
    TriggerPitch::move(defender, glm::vec3(3.0f, 0.0f, 30.0f));
    pitch.step();
    EXPECT_EQ(keeper.state, GoalKeeper_State::STOLE_BALL) << tag;
    expectLeftAlone(defender, tag);

    // At 38 the whole capsule, 0.4 in radius, is clear of the edge at z = 40. Until it is, the
    // keeper has not left.
    keeper.transform().setPosition(glm::vec3(0.0f, 0.0f, 38.0f));
    pitch.step();
    EXPECT_EQ(keeper.state, GoalKeeper_State::GO_ORIGIN) << tag;
    EXPECT_EQ(pitch.log->triggers, std::vector<std::string>{"area_exit Area"}) << tag;

    // Still outside, he sets off after the ball again (as the end of a dive makes him): he is
    // sent back once more, not left to chase it up the pitch. Back inside, he may chase.
    keeper.state = GoalKeeper_State::STOLE_BALL;
    pitch.step();
    EXPECT_EQ(keeper.state, GoalKeeper_State::GO_ORIGIN) << tag;
    keeper.transform().setPosition(glm::vec3(0.0f, 0.0f, 45.0f));
    // The volume has to see him inside again before he sets off, or it would send him back once
    // more.
    pitch.step();
    keeper.state = GoalKeeper_State::STOLE_BALL;
    pitch.step(2);
    EXPECT_EQ(keeper.state, GoalKeeper_State::STOLE_BALL) << tag;
    // Still a single entry: the second sending back, while he was outside all along, was not a new
    // exit and is not logged.
    EXPECT_EQ(pitch.log->triggers, std::vector<std::string>{"area_exit Area"}) << tag;
  }
}

}  // namespace
