/*
 * Drives the physics engine through whole World frames and checks what comes out: velocities,
 * resting heights, ray hits, bounds and the order of callbacks. The fixture installs physics into
 * a fresh World and adds a counter component, and step() feeds in frames until that counter shows
 * the wanted number of fixed steps. Recorder components turn trigger and contact callbacks into
 * strings, which tests take and compare after a step, so an extra, missing or misplaced callback
 * fails the comparison. Changes made to transforms, colliders or bodies between steps are expected
 * to show at the next step. Tests that loop over cases destroy their objects at the end of a
 * round, because volumes left at the same spot would touch those of the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Component;
using engine::Contact;
using engine::ForceMode;
using engine::GameObject;
using engine::MeshCollider;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::World;

namespace {

// A frame is shorter than a physics step, so time adds up across frames: after one frame 0.0167 s
// is too little for a step, after two 0.0333 s holds one and leaves 0.0133 s. A frame therefore
// brings at most one step, and step() cannot overshoot its target.
constexpr float kFrame = 1.0f / 60.0f;
// The expected velocities are worked out from this step length, so it has to equal the world's own
// fixed step.
constexpr float kStep = 0.02f;

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Writes every physics callback it gets as "enter X", "stay X", "exit X" or "contact X", X being
// the other volume's object.
class Recorder : public Component {
 public:
  // One entry per callback, in the order of arrival; tests compare the whole vector, so order and
  // count matter as much as the names.
  std::vector<std::string> log;
  // Filled along with the "contact" entries of log. The contacts hold pointers to colliders and
  // bodies, so they are of use only while those objects live.
  std::vector<Contact> contacts;

  // Hands over the log and leaves it empty, so the next comparison sees only what came after this
  // call. The contacts go too: a reference into them must not be used after take().
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    contacts.clear();
    return out;
  }

 protected:
  void onTriggerEnter(Collider& other) override {
    log.push_back("enter " + other.gameObject().name());
  }
  void onTriggerStay(Collider& other) override {
    log.push_back("stay " + other.gameObject().name());
  }
  void onTriggerExit(Collider& other) override {
    log.push_back("exit " + other.gameObject().name());
  }
  void onContactStay(const Contact& c) override {
    log.push_back("contact " + c.otherCollider->gameObject().name());
    contacts.push_back(c);
  }
};

// Counts the fixed updates the world runs, which gives the fixture a measure of steps that does
// not depend on how frames divide into them.
class StepCounter : public Component {
 public:
  int steps = 0;

 protected:
  void onFixedUpdate() override { ++steps; }
};

using Log = std::vector<std::string>;

class PhysicsTest : public ::testing::Test {
 protected:
  // World is declared before the physics reference and so is built first; install() needs a
  // finished world. Swapping the two members would hand it one that is not yet constructed.
  PhysicsTest() : physics(PhysicsWorld::install(world)) {
    counter = &world.createObject("clock").addComponent<StepCounter>();
  }

  // Runs 1/60 s frames until n physics steps have run.
  void step(int n = 1) {
    // Waits on the counter and not on a number of frames, since some frames hold no step. With a
    // time scale of zero the counter stands still and this loop would not end, so a paused world
    // has to be driven with world.frame() directly.
    const int target = counter->steps + n;
    while (counter->steps < target) world.frame(kFrame);
  }

  GameObject& object(const std::string& name, glm::vec3 position) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(position);
    return o;
  }

  GameObject& sphere(const std::string& name, glm::vec3 position, float radius = 0.5f) {
    GameObject& o = object(name, position);
    o.addComponent<SphereCollider>().radius = radius;
    return o;
  }

  // Sets both flags outright, so a body made here is weightless unless the caller asks for
  // gravity. A test that looks at one force or one push then has no fall mixed into its result.
  Rigidbody& body(GameObject& o, bool kinematic = false, bool gravity = false) {
    Rigidbody& rb = o.addComponent<Rigidbody>();
    rb.isKinematic = kinematic;
    rb.useGravity = gravity;
    return rb;
  }

  // The box is 1 high and centred at -0.5, so its top lies at y = 0 and a resting ball's centre
  // sits at exactly its radius.
  GameObject& ground() {
    GameObject& g = object("ground", {0, -0.5f, 0});
    g.addComponent<BoxCollider>().size = {40, 1, 40};
    return g;
  }

  World world;
  PhysicsWorld& physics;
  // Points at a component that belongs to the world; the constructor sets it, and it stays valid
  // as long as the clock object is not destroyed.
  StepCounter* counter = nullptr;
};

struct ForceCase {
  ForceMode mode;
  glm::vec3 input;
  glm::vec3 expectedVelocity;  // after one step, for a 2 kg body
};

// With 2 kg and a 0.02 s step the four rules give: force 10 * 0.02 / 2 = 0.1, acceleration 10 *
// 0.02 = 0.2 with the mass left out, impulse 10 / 2 = 5 with the time left out, and velocity
// change 3 as given.
TEST_F(PhysicsTest, EachForceModeChangesVelocityByItsRule) {
  const ForceCase cases[] = {
      {ForceMode::Force, {10, 0, 0}, {10 * kStep / 2, 0, 0}},
      {ForceMode::Acceleration, {10, 0, 0}, {10 * kStep, 0, 0}},
      {ForceMode::Impulse, {10, 0, 0}, {5, 0, 0}},
      {ForceMode::VelocityChange, {0, 0, 3}, {0, 0, 3}},
  };
  for (const auto& c : cases) {
    GameObject& o = sphere("ball", {0, 0, 0});
    Rigidbody& rb = body(o);
    rb.mass = 2.0f;
    step();
    rb.addForce(c.input, c.mode);
    step();
    expectNear(rb.velocity(), c.expectedVelocity, 1e-5f);
    // A force lasts one step only; nothing else acts on a weightless body.
    step();
    expectNear(rb.velocity(), c.expectedVelocity, 1e-5f);
    // The next case puts its ball at the same spot; two overlapping balls would push each other
    // and spoil the velocity.
    world.destroy(o);
  }
}

TEST_F(PhysicsTest, ForceAddedWhileNoStepRunsWaitsForTheNextStep) {
  Rigidbody& rb = body(sphere("ball", {0, 0, 0}));
  rb.mass = 0.5f;
  // Force 4 for one 0.02 s step on 0.5 kg gives 0.16 along y. The test expects this once, then
  // twice (0.32) after the second push, and no more after that.
  const glm::vec3 kick = glm::vec3(0, 4 * kStep / 0.5f, 0);
  rb.addForce({0, 4, 0});
  world.frame(kFrame);  // the world's first 1/60 s holds no whole step
  ASSERT_EQ(counter->steps, 0);
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
  world.frame(kFrame);
  ASSERT_EQ(counter->steps, 1);
  expectNear(rb.velocity(), kick, 1e-5f);

  world.time().setTimeScale(0.0f);
  rb.addForce({0, 4, 0});
  // Frames are run directly because no step comes at time scale zero. The force has to survive all
  // five frames and still act just once when time runs again.
  for (int i = 0; i < 5; ++i) world.frame(kFrame);
  ASSERT_EQ(counter->steps, 1);
  expectNear(rb.velocity(), kick, 1e-5f);
  world.time().setTimeScale(1.0f);
  step();
  expectNear(rb.velocity(), 2.0f * kick, 1e-5f);
  step();
  expectNear(rb.velocity(), 2.0f * kick, 1e-5f);
}

TEST_F(PhysicsTest, GravityActsOnlyOnBodiesThatUseIt) {
  Rigidbody& falling = body(sphere("falling", {0, 10, 0}), false, true);
  Rigidbody& floating = body(sphere("floating", {5, 10, 0}), false, false);
  // Changed after both bodies exist, so the steps have to use the value in force when they run:
  // three of them give -10 * 3 * 0.02 = -0.6.
  physics.gravity = {0, -10, 0};
  step(3);
  expectNear(falling.velocity(), {0, -10 * 3 * kStep, 0}, 1e-4f);
  EXPECT_LT(falling.position().y, 10.0f);
  EXPECT_EQ(floating.velocity(), glm::vec3(0.0f));
  expectNear(floating.position(), {5, 10, 0}, 1e-6f);
}

TEST_F(PhysicsTest, MovingADynamicBodyByCodeTeleportsItAndKeepsItsVelocity) {
  Rigidbody& rb = body(sphere("ball", {0, 0, 0}));
  rb.setVelocity({1, 0, 0});
  step();
  expectNear(rb.position(), {kStep, 0, 0});
  // The first step took the ball to x = 0.02. The teleport puts x back to 0 and the next step adds
  // 0.02 again, so the result (0.02, 5, 0) shows that the position was replaced and the velocity
  // kept.
  rb.setPosition({0, 5, 0});
  rb.setRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  step();
  expectNear(rb.position(), {kStep, 5, 0});
  expectNear(rb.velocity(), {1, 0, 0});
}

TEST_F(PhysicsTest, TriggerReportsEnterThenStayEveryStepThenExit) {
  GameObject& zone = object("zone", {0, 0, 0});
  zone.addComponent<BoxCollider>().isTrigger = true;
  Recorder& zoneLog = zone.addComponent<Recorder>();
  GameObject& mover = sphere("mover", {5, 0, 0});
  body(mover, true);
  Recorder& moverLog = mover.addComponent<Recorder>();

  step();
  EXPECT_EQ(zoneLog.take(), Log{});
  mover.transform().setPosition({0.5f, 0, 0});
  step();
  // The step that brings the enter brings no stay; the first stay comes one step later. Both sides
  // are told, though only the mover has a body.
  EXPECT_EQ(zoneLog.take(), Log{"enter mover"});
  EXPECT_EQ(moverLog.take(), Log{"enter zone"});
  for (int i = 0; i < 3; ++i) {
    step();
    EXPECT_EQ(zoneLog.take(), Log{"stay mover"});
    EXPECT_EQ(moverLog.take(), Log{"stay zone"});
  }
  mover.transform().setPosition({5, 0, 0});
  step();
  EXPECT_EQ(zoneLog.take(), Log{"exit mover"});
  EXPECT_EQ(moverLog.take(), Log{"exit zone"});
  step();
  EXPECT_EQ(zoneLog.take(), Log{});
}

TEST_F(PhysicsTest, TriggersNoticeStaticKinematicAndDynamicVolumesAlike) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> setUp;
  };
  const Case cases[] = {
      {"static", [](GameObject&) {}},
      {"kinematic", [this](GameObject& o) { body(o, true); }},
      {"dynamic", [this](GameObject& o) { body(o, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& zone = object("zone", {0, 0, 0});
    zone.addComponent<BoxCollider>().isTrigger = true;
    Recorder& log = zone.addComponent<Recorder>();
    GameObject& visitor = sphere("visitor", {0, 10, 0});
    c.setUp(visitor);
    // The visitor is 10 units away here. The log is compared only after the next step, so an enter
    // reported too early would show up as an extra entry.
    step();
    visitor.transform().setPosition({0, 0, 0});
    step();
    EXPECT_EQ(log.take(), Log{"enter visitor"});
    world.destroy(zone);
    world.destroy(visitor);
  }
}

// A pair of volumes keeps the answer of its last test until one of them is moved: the pair still
// stays every step, and a move either way is seen at the next step, also when a ray was cast
// (which places the volumes) between the move and the step.
TEST_F(PhysicsTest, UnmovedTriggerPairsStayUntilEitherVolumeMoves) {
  for (const bool kinematic : {false, true}) {
    for (const bool moveZone : {false, true}) {
      for (const bool rayBetween : {false, true}) {
        SCOPED_TRACE(std::string(kinematic ? "kinematic trigger, " : "static trigger, ") +
                     (moveZone ? "the trigger moves" : "the other volume moves") +
                     (rayBetween ? ", a ray cast after the move" : ""));
        GameObject& zone = object("zone", {0, 0, 0});
        zone.addComponent<BoxCollider>().isTrigger = true;
        if (kinematic) body(zone, true);
        Recorder& log = zone.addComponent<Recorder>();
        // Off the zone's edge the ball's box still overlaps the zone's, so only a test of the
        // shapes tells that they part.
        GameObject& block = sphere("block", {0.6f, 0, 0}, 0.25f);
        step();
        EXPECT_EQ(log.take(), Log{"enter block"});
        step(3);
        EXPECT_EQ(log.take(), (Log{"stay block", "stay block", "stay block"}));
        GameObject& moved = moveZone ? zone : block;
        // The ray passes triggers too, so it makes the physics world look at the moved volumes
        // before the step does. The step must still notice the move and test the pair again.
        const auto move = [&](glm::vec3 to) {
          moved.transform().setPosition(to);
          if (rayBetween) physics.raycast({0, 10, 0}, {0, -1, 0}, 20.0f, true);
        };
        // Both moves put the ball at (0.7, 0.7) from the zone's centre. With a half side of 0.5
        // the corner is (0.2, 0.2) away, a distance of 0.28, past the radius of 0.25. The boxes
        // around them still overlap, since 0.7 - 0.25 = 0.45 is less than 0.5.
        move(moveZone ? glm::vec3(-0.1f, -0.7f, 0) : glm::vec3(0.7f, 0.7f, 0));
        step();
        EXPECT_EQ(log.take(), Log{"exit block"});
        move(moveZone ? glm::vec3(0, 0, 0) : glm::vec3(0.6f, 0, 0));
        step(2);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma in the list would otherwise split the macro's arguments.
        EXPECT_EQ(log.take(), (Log{"enter block", "stay block"}));
        world.destroy(zone);
        world.destroy(block);
      }
    }
  }
}

TEST_F(PhysicsTest, TriggerCarriedByAKinematicBodyNoticesAStaticVolume) {
  GameObject& wall = object("wall", {0, 0, 0});
  wall.addComponent<BoxCollider>();
  Recorder& wallLog = wall.addComponent<Recorder>();
  GameObject& sensor = sphere("sensor", {0, 10, 0});
  sensor.getComponent<SphereCollider>()->isTrigger = true;
  body(sensor, true);
  step();
  // The sensor's centre is 0.3 above the wall's top at y = 0.5 and its radius is 0.5, so they
  // overlap. Here the trigger is on the moving side and the static wall is the one that must hear
  // of it.
  sensor.transform().setPosition({0, 0.8f, 0});
  step();
  EXPECT_EQ(wallLog.take(), Log{"enter sensor"});
}

TEST_F(PhysicsTest, TriggerExitsWhenTheOtherVolumeGoesAway) {
  // A way to take the volume out of the world and, where there is one, a way to bring it back. A
  // returning volume must begin a new pair with an enter and not carry on with a stay.
  struct Case {
    const char* name;
    std::function<void(GameObject&)> remove;
    std::function<void(GameObject&)> restore;  // null when the volume cannot come back
  };
  const Case cases[] = {
      {"collider disabled", [](GameObject& o) { o.getComponent<Collider>()->setEnabled(false); },
       [](GameObject& o) { o.getComponent<Collider>()->setEnabled(true); }},
      {"object deactivated", [](GameObject& o) { o.setActive(false); },
       [](GameObject& o) { o.setActive(true); }},
      {"object destroyed", [this](GameObject& o) { world.destroy(o); }, nullptr},
      {"collider destroyed", [this](GameObject& o) { world.destroy(*o.getComponent<Collider>()); },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& zone = object("zone", {0, 0, 0});
    zone.addComponent<BoxCollider>().isTrigger = true;
    Recorder& log = zone.addComponent<Recorder>();
    GameObject& visitor = sphere("visitor", {0, 0, 0});
    body(visitor, true);
    step(2);
    ASSERT_EQ(log.take(), (Log{"enter visitor", "stay visitor"}));

    c.remove(visitor);
    step();
    // The recorder reads the other object's name inside the exit callback, so the collider and its
    // object must still be readable then, even when the visitor has been destroyed.
    EXPECT_EQ(log.take(), Log{"exit visitor"});
    step();
    EXPECT_EQ(log.take(), Log{});
    // An empty std::function tests false. In those cases the visitor is gone or has lost its
    // volume, so there is nothing to restore and nothing left that could enter the next case's
    // zone.
    if (c.restore) {
      c.restore(visitor);
      step();
      EXPECT_EQ(log.take(), Log{"enter visitor"});
      world.destroy(visitor);
    }
    world.destroy(zone);
  }
}

// Destroys whatever enters its trigger.
class Shredder : public Component {
 protected:
  // Destroys the object in the middle of the reporting of its own pair, which is the hard case for
  // the code that walks over the pairs.
  void onTriggerEnter(Collider& other) override { world().destroy(other.gameObject()); }
};

TEST_F(PhysicsTest, VolumeDestroyedByATriggerCallbackEndsItsPairsAtOnce) {
  GameObject& zone = object("zone", {0, 0, 0});
  zone.addComponent<BoxCollider>().isTrigger = true;
  // Added before the recorder on purpose, as components of one object are called in order. The
  // other way round, the recorder would hear the enter while the visitor still lived and the test
  // would prove less.
  zone.addComponent<Shredder>();
  Recorder& log = zone.addComponent<Recorder>();
  GameObject& second = object("second", {0, 0, 1.2f});
  second.addComponent<BoxCollider>().isTrigger = true;
  Recorder& secondLog = second.addComponent<Recorder>();
  GameObject& visitor = sphere("visitor", {0, 5, 0});
  body(visitor, true);
  step();
  ASSERT_EQ(log.take(), Log{});

  // Inside both zones, which do not touch each other.
  visitor.transform().setPosition({0, 0, 0.6f});
  step();
  // The shredder ran first (scene order) and destroyed the visitor before the zone's recorder
  // heard of it: that recorder gets the enter (the pair is still being reported) and the exit,
  // the second zone never hears of the visitor at all.
  EXPECT_EQ(log.take(), (Log{"enter visitor", "exit visitor"}));
  EXPECT_EQ(secondLog.take(), Log{});
  step(2);
  EXPECT_EQ(log.take(), Log{});
  EXPECT_EQ(secondLog.take(), Log{});
}

// Writes every trigger callback into one log shared by several objects, as "self enter other".
// The log outlives the test's body: the world tells of the last exits when it goes.
class SharedRecorder : public Component {
 public:
  // Has to be set before the first callback, because write() uses it without a check. The tests
  // set it right after adding the component.
  std::shared_ptr<Log> log;

 protected:
  void onTriggerEnter(Collider& other) override { write("enter", other); }
  void onTriggerStay(Collider& other) override { write("stay", other); }
  void onTriggerExit(Collider& other) override { write("exit", other); }

 private:
  void write(const char* what, Collider& other) {
    log->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
  }
};

TEST_F(PhysicsTest, PairsBeginStayAndEndInSceneOrderAsVolumesComeAndGo) {
  const auto shared = std::make_shared<Log>();
  // A reference to the log the recorders share. It is emptied with clear() between the stages,
  // never replaced, so they all go on writing to the same vector.
  Log& log = *shared;
  // The return type is spelled out because a lambda without it would drop the reference and try to
  // return a copy of the object.
  auto zone = [&](const std::string& name, glm::vec3 at) -> GameObject& {
    GameObject& o = object(name, at);
    auto& box = o.addComponent<BoxCollider>();
    box.size = {0.4f, 0.4f, 0.4f};
    box.isTrigger = true;
    o.addComponent<SharedRecorder>().log = shared;
    return o;
  };
  // Three zones around the origin that do not touch each other. The visitor comes between them
  // in scene order: it is the later side of the first pair and the earlier side of the others.
  GameObject& first = zone("first", {0, 0.45f, 0});
  // With radius 0.3 at the origin the ball reaches 0.05 into each zone, whose near faces lie 0.45
  // - 0.2 = 0.25 away.
  GameObject& visitor = sphere("visitor", {0, 10, 0}, 0.3f);
  body(visitor, true);
  visitor.addComponent<SharedRecorder>().log = shared;
  GameObject& second = zone("second", {0, -0.45f, 0});
  zone("third", {0.45f, 0, 0});
  step();
  ASSERT_EQ(log, Log{});

  visitor.transform().setPosition({0, 0, 0});
  step();
  // Pairs come in order of their earlier volume, then of their later one, and within a pair the
  // earlier side is called first. That is why "first" speaks before the visitor, but the visitor
  // before "second" and "third".
  EXPECT_EQ(log, (Log{"first enter visitor", "visitor enter first", "visitor enter second",
                      "second enter visitor", "visitor enter third", "third enter visitor"}));
  log.clear();

  // A second volume on the earliest object comes in before every other pair; the second zone
  // moves away and the third stays.
  auto& extra = first.addComponent<SphereCollider>();
  extra.isTrigger = true;
  // The new ball sits 0.45 from the visitor and the radii add up to 0.5, so they touch from the
  // next step on.
  extra.radius = 0.2f;
  second.transform().setPosition({0, -9, 0});
  step();
  // Stays, enters and exits are mixed and follow the order of the pairs; they are not grouped by
  // kind. The log names objects only: the stay of "first" is its box's pair, the enter that of its
  // new ball.
  EXPECT_EQ(log, (Log{"first stay visitor", "visitor stay first", "first enter visitor",
                      "visitor enter first", "visitor exit second", "second exit visitor",
                      "visitor stay third", "third stay visitor"}));
  log.clear();

  // The first volume taken away: its pair ends and the others keep their order.
  first.getComponent<BoxCollider>()->setEnabled(false);
  second.transform().setPosition({0, -0.45f, 0});
  step();
  // The exit is the box's and the stay is the ball's. One object can end and continue with the
  // same visitor in one step, because pairs are kept per volume and not per object.
  EXPECT_EQ(log, (Log{"first exit visitor", "visitor exit first", "first stay visitor",
                      "visitor stay first", "visitor enter second", "second enter visitor",
                      "visitor stay third", "third stay visitor"}));
}

TEST_F(PhysicsTest, VolumeChangedBetweenStepsIsRebuiltForTheNextStep) {
  // The subject, a static ball of radius 0.5 at the origin, is 1.45 units short of a probe; each
  // change makes it reach the probe.
  struct Case {
    const char* name;
    std::function<void(GameObject& parent, GameObject& subject)> change;
  };
  const Case cases[] = {
      {"radius",
       [](GameObject&, GameObject& s) { s.getComponent<SphereCollider>()->radius = 2.0f; }},
      {"centre",
       [](GameObject&, GameObject& s) {
         s.getComponent<SphereCollider>()->center = {1.7f, 0, 0};
       }},
      {"own scale",
       [](GameObject&, GameObject& s) {
         s.transform().setLocalScale({4, 4, 4});
       }},
      {"parent's scale",
       [](GameObject& p, GameObject&) {
         p.transform().setLocalScale({4, 1, 1});
       }},
      {"trigger flag",
       [](GameObject&, GameObject& s) { s.getComponent<SphereCollider>()->isTrigger = true; }},
  };
  // The gap is 2.2 - 0.5 - 0.25 = 1.45. A radius of 2, or a scale of 4 on the ball or its parent,
  // gives a reach of 2 + 0.25, past 2.2. A centre at 1.7 leaves 0.5 between the centres, under the
  // 0.75 of both radii.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& parent = object("parent", {0, 0, 0});
    GameObject& subject = sphere("subject", {0, 0, 0});
    subject.transform().setParent(&parent.transform(), false);
    // A solid probe: two static solids never meet, so only a trigger or a grown ball reaches it.
    GameObject& probe = sphere("probe", {2.2f, 0, 0}, 0.25f);
    // The name is turned into a std::string because comparing two char pointers would compare
    // addresses and not text.
    probe.getComponent<SphereCollider>()->isTrigger = c.name != std::string("trigger flag");
    if (c.name == std::string("trigger flag")) probe.transform().setPosition({0.5f, 0, 0});
    Recorder& log = probe.addComponent<Recorder>();
    step(2);
    ASSERT_EQ(log.take(), Log{});

    c.change(parent, subject);
    step();
    EXPECT_EQ(log.take(), Log{"enter subject"});
    // The subject hangs below the parent and goes with it. Left behind in its changed form, it
    // would already reach the next case's probe.
    world.destroy(parent);
    world.destroy(probe);
  }
}

TEST_F(PhysicsTest, RigidBodyAddedToAParentCarriesTheVolumesBelowIt) {
  ground();
  GameObject& crate = object("crate", {0, 3, 0});
  GameObject& corner = sphere("corner", {0, 0, 0}, 0.5f);
  corner.transform().setParent(&crate.transform(), false);
  corner.transform().setLocalPosition({0, -1, 0});
  // Without a body above it the ball is a static volume, so nothing falls and the crate's height
  // stays exactly the same.
  step(10);
  EXPECT_EQ(crate.transform().position(), glm::vec3(0, 3, 0));

  body(crate, false, true);
  // The ball hangs straight below the crate's origin, so it lands without tipping: its centre
  // stops at 0.5 and the crate 1 higher, at 1.5.
  step(120);
  // The ball below the crate's origin lands on the ground and holds the crate above it.
  EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.03f);
}

TEST_F(PhysicsTest, KinematicBodyPushesADynamicOneWithoutBeingPushed) {
  GameObject& pusher = object("pusher", {-2, 0, 0});
  pusher.addComponent<BoxCollider>().size = {1, 2, 2};
  Rigidbody& pusherBody = body(pusher, true);
  Rigidbody& ball = body(sphere("ball", {0, 0, 0}));
  for (int i = 1; i <= 60; ++i) {
    // Moves 0.05 per frame, which is 3 units a second. The pusher's front face starts at -1.5 and
    // reaches the ball's edge at -0.5 in frame 20, then drives it for the other 40.
    pusher.transform().setPosition({-2.0f + 0.05f * static_cast<float>(i), 0, 0});
    world.frame(kFrame);
  }
  EXPECT_EQ(pusher.transform().position(), glm::vec3(1, 0, 0));
  // A kinematic body reports zero velocity even while code moves it; only the bodies it hits get
  // speed from the motion.
  EXPECT_EQ(pusherBody.velocity(), glm::vec3(0.0f));
  // The ball stays ahead of the pusher's face (x = 1.5) and was given speed along x.
  EXPECT_GT(ball.position().x, 1.9f);
  EXPECT_GT(ball.velocity().x, 1.0f);
  EXPECT_NEAR(ball.position().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodyPlacedFarAwayDoesNotFlingWhatItLandsOn) {
  GameObject& keeper = object("keeper", {-50, 0, 0});
  keeper.addComponent<BoxCollider>().size = {1, 2, 2};
  body(keeper, true);
  Rigidbody& ball = body(sphere("ball", {0, 0, 0}));
  step();
  // A move of 49.2 units in one 0.02 s step would count as 2460 units a second if it were taken as
  // motion. The face ends at x = -0.3, 0.2 inside the ball, so the ball should only be eased out
  // of the overlap.
  keeper.transform().setPosition({-0.8f, 0, 0});
  step(5);
  EXPECT_LT(glm::length(ball.velocity()), 5.0f);
  EXPECT_GT(ball.position().x, -0.1f);
}

TEST_F(PhysicsTest, KinematicBodiesMeetNeitherEachOtherNorStaticVolumes) {
  GameObject& a = sphere("a", {0, 0, 0});
  body(a, true);
  Recorder& aLog = a.addComponent<Recorder>();
  GameObject& b = sphere("b", {0.3f, 0, 0});
  body(b, true);
  Recorder& bLog = b.addComponent<Recorder>();
  GameObject& wall = object("wall", {0, 0, 0});
  wall.addComponent<BoxCollider>();
  Recorder& wallLog = wall.addComponent<Recorder>();
  // All three volumes overlap from the start and one of them keeps moving. Still no contact may be
  // reported, and the last check shows that none pushed another away.
  for (int i = 0; i < 10; ++i) {
    a.transform().setPosition({0.01f * static_cast<float>(i), 0, 0});
    step();
  }
  EXPECT_EQ(aLog.take(), Log{});
  EXPECT_EQ(bLog.take(), Log{});
  EXPECT_EQ(wallLog.take(), Log{});
  EXPECT_EQ(b.transform().position(), glm::vec3(0.3f, 0, 0));
}

TEST_F(PhysicsTest, ContactStayComesOncePerStepForEachTouchingPair) {
  GameObject& g = ground();
  Recorder& groundLog = g.addComponent<Recorder>();
  GameObject& ball = sphere("ball", {0, 0.5f, 0});
  body(ball, false, true);
  Recorder& ballLog = ball.addComponent<Recorder>();
  // A box rests on four corner points: still one pair.
  GameObject& crate = object("crate", {5, 0.5f, 0});
  crate.addComponent<BoxCollider>();
  body(crate, false, true);
  Recorder& crateLog = crate.addComponent<Recorder>();
  step();
  // The first step's contacts are dropped so that the loop compares one step at a time.
  groundLog.take();
  ballLog.take();
  crateLog.take();
  for (int i = 0; i < 5; ++i) {
    step();
    // Reads the log without taking it, because take() would also clear the contacts looked at
    // below. The crate's contacts are not looked at, so its log can be taken at once.
    ASSERT_EQ(ballLog.log, Log{"contact ground"});
    ASSERT_EQ(crateLog.take(), Log{"contact ground"});
    ASSERT_EQ(groundLog.log, (Log{"contact ball", "contact crate"}));
    const Contact& seen = ballLog.contacts.front();
    EXPECT_EQ(seen.thisCollider, ball.getComponent<Collider>());
    EXPECT_EQ(seen.otherObject, &g);
    EXPECT_EQ(seen.otherRigidbody, nullptr);
    // The normal points from the other volume towards this one: up for the ball on the ground, and
    // down in the ground's own report of the same pair.
    expectNear(seen.normal, {0, 1, 0}, 1e-3f);
    expectNear(seen.point, {0, 0, 0}, 0.02f);
    expectNear(groundLog.contacts.front().normal, {0, -1, 0}, 1e-3f);
    EXPECT_EQ(groundLog.contacts.front().otherRigidbody, ball.getComponent<Rigidbody>());
    ballLog.take();
    groundLog.take();
  }
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

// The simulation keeps room for a few dozen touching pairs at once, far more than a match needs;
// a crowd beyond that still touches, rests and reports like a single ball.
TEST_F(PhysicsTest, ACrowdOfRestingBallsBeyondTheReservedPairsStillTouchesTheGround) {
  GameObject& g = ground();
  Recorder& groundLog = g.addComponent<Recorder>();
  std::vector<GameObject*> balls;
  std::vector<Recorder*> logs;
  // Rows of 20 balls, 1.5 apart along x and 2 apart along z. Their diameter is 1, so no two balls
  // touch and the ground is each ball's only contact. The grid ends at 13.5 and 13, well within
  // the ground's 20.
  for (int i = 0; i < 300; ++i) {
    GameObject& ball = sphere("ball" + std::to_string(i),
                              {-15.0f + 1.5f * (i % 20), 0.5f, -15.0f + 2.0f * (i / 20)});
    body(ball, false, true);
    balls.push_back(&ball);
    logs.push_back(&ball.addComponent<Recorder>());
  }
  step(20);
  groundLog.take();
  for (Recorder* log : logs) log->take();
  step();
  EXPECT_EQ(groundLog.take().size(), balls.size());
  for (size_t i = 0; i < balls.size(); ++i) {
    ASSERT_EQ(logs[i]->take(), Log{"contact ground"}) << balls[i]->name();
    ASSERT_NEAR(balls[i]->transform().position().y, 0.5f, 0.02f) << balls[i]->name();
  }
}

TEST_F(PhysicsTest, VolumesOnChildrenMoveWithTheBodyAndReportToItsObject) {
  GameObject& g = ground();
  GameObject& bar = object("bar", {0, 0.5f, 0});
  body(bar, false, true);
  Recorder& barLog = bar.addComponent<Recorder>();
  GameObject& left = sphere("left", {0, 0, 0});
  left.transform().setParent(&bar.transform(), false);
  left.transform().setLocalPosition({-1, 0, 0});
  GameObject& right = sphere("right", {0, 0, 0});
  right.transform().setParent(&bar.transform(), false);
  right.transform().setLocalPosition({1, 0, 0});
  Recorder& rightLog = right.addComponent<Recorder>();
  g.addComponent<Recorder>();

  // A volume without a body of its own belongs to the one on a parent, and this already holds
  // before the first step.
  EXPECT_EQ(right.getComponent<Collider>()->attachedRigidbody(), bar.getComponent<Rigidbody>());
  step(30);
  barLog.take();
  rightLog.take();
  step();
  // Two touching pairs (left-ground, right-ground): the body's object hears of both.
  EXPECT_EQ(barLog.take(), (Log{"contact ground", "contact ground"}));
  EXPECT_EQ(rightLog.take(), Log{"contact ground"});
  EXPECT_NEAR(bar.transform().position().y, 0.5f, 0.03f);
  expectNear(left.transform().position(), bar.transform().position() + glm::vec3(-1, 0, 0), 0.02f);
}

TEST_F(PhysicsTest, BouncinessDecidesWhetherADroppedBallComesBack) {
  float peak[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    GameObject& g = ground();
    // The loop index is the bounciness, 0 and then 1. Ball and ground get the same value, so the
    // result does not hang on how two different materials are combined.
    g.getComponent<Collider>()->material.bounciness = static_cast<float>(i);
    GameObject& ball = sphere("ball", {0, 3, 0});
    ball.getComponent<Collider>()->material.bounciness = static_cast<float>(i);
    Rigidbody& rb = body(ball, false, true);
    bool falling = true;
    for (int s = 0; s < 100; ++s) {
      step();
      if (rb.velocity().y > 0.0f) falling = false;
      // The peak is followed only once the ball has moved upwards, or the drop height of 3 would
      // count as a bounce. Without bounce it stays near the resting height of 0.5.
      if (!falling) peak[i] = std::max(peak[i], rb.position().y);
    }
    world.destroy(g);
    world.destroy(ball);
  }
  EXPECT_LT(peak[0], 0.6f);
  EXPECT_GT(peak[1], 2.0f);
}

// A ball of radius 0.2 shot at a 0.2-thick static wall (a side net) at the speeds of shots and
// goal kicks: with continuous collision it always stays on its own side; without, the faster
// ones pass through it.
TEST_F(PhysicsTest, ContinuousCollisionStopsAFastSmallBallAtAThinWall) {
  int passedWithout = 0;
  for (const float speed : {12.0f, 24.0f, 30.0f, 45.0f}) {
    for (const bool continuous : {true, false}) {
      GameObject& wall = object("net", {0, 1, 0});
      wall.addComponent<BoxCollider>().size = {4, 4, 0.2f};
      // Five steps from the start would end just past the wall's middle.
      GameObject& ball = sphere("ball", {0, 1, 0.05f - 5.0f * 0.02f * speed}, 0.2f);
      Rigidbody& rb = body(ball);
      rb.continuousCollision = continuous;
      step();
      // Set after a first step at rest, so the ball starts its flight from the computed spot. At
      // 12 m/s the fourth step leaves the centre at z = -0.19, already touching the wall, whose
      // near face is at -0.1. At 24 m/s it is at -0.43, still clear, and the fifth step jumps to
      // 0.05, past the middle.
      rb.setVelocity({0, 0, speed});
      step(30);
      if (continuous) {
        EXPECT_LT(rb.position().z, 0.0f) << speed << " m/s went through";
      } else if (rb.position().z > 0.0f) {
        ++passedWithout;
      }
      world.destroy(wall);
      world.destroy(ball);
      step();
    }
  }
  // If no ball passed without continuous collision, the checks above would prove nothing about it.
  EXPECT_GT(passedWithout, 0) << "the wall is thick enough to stop every ball on its own";
}

TEST_F(PhysicsTest, StaticFrictionHoldsABoxOnASlopeThatDynamicFrictionCouldNot) {
  struct Case {
    float staticFriction;
    float dynamicFriction;
    bool slides;
  };
  // tan(20 degrees) = 0.36: a coefficient above it holds the box.
  const Case cases[] = {{0.6f, 0.0f, false}, {0.1f, 0.1f, true}, {0.0f, 0.0f, true}};
  const glm::quat tilt = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1));
  // In the first case the dynamic coefficient is 0, so a crate that once began to slide would not
  // stop: holding it is up to static friction alone. The other cases lie below 0.36 and have to
  // slide.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.staticFriction);
    // The material takes the dynamic coefficient before the static one, the reverse of the order
    // in Case.
    const engine::PhysicsMaterial surface{0.0f, c.dynamicFriction, c.staticFriction};
    GameObject& slope = object("slope", {0, 0, 0});
    slope.transform().setRotation(tilt);
    auto& plane = slope.addComponent<BoxCollider>();
    plane.size = {20, 1, 20};
    plane.material = surface;
    // Half the slope's thickness plus half the crate's height is 1, measured along the tilted
    // normal, so the crate starts lying flat on the surface.
    GameObject& crate = object("crate", tilt * glm::vec3(0, 1, 0));
    crate.transform().setRotation(tilt);
    crate.addComponent<BoxCollider>().material = surface;
    Rigidbody& rb = body(crate, false, true);
    const glm::vec3 start = rb.position();
    step(100);
    EXPECT_EQ(glm::length(rb.position() - start) > 0.3f, c.slides)
        << glm::length(rb.position() - start);
    world.destroy(slope);
    world.destroy(crate);
  }
}

TEST_F(PhysicsTest, SwitchingTheKinematicFlagStopsTheBodyAndHandsItBack) {
  Rigidbody& rb = body(sphere("ball", {0, 0, 0}));
  rb.setVelocity({3, 0, 0});
  step();
  // Takes effect at once, without a step: the speed reads zero right after the call.
  rb.setKinematic(true);
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
  // A force on a kinematic body must be thrown away and not saved up. Kept until the release, it
  // would add 100 * 0.02 = 2 to the x speed, and the final check expects 50 * 0.02 = 1.
  rb.addForce({100, 0, 0});
  rb.setPosition({0, 2, 0});
  step(3);
  EXPECT_EQ(rb.position(), glm::vec3(0, 2, 0));
  // The goalkeeper's throw: release, then one step of force.
  rb.setKinematic(false);
  rb.addForce({50, 10, 0});
  step();
  expectNear(rb.velocity(), glm::vec3(50, 10, 0) * kStep, 1e-5f);
  EXPECT_GT(rb.position().x, 0.0f);
}

TEST_F(PhysicsTest, CapsuleLaidAlongXWhileRunningChangesBoundsAndVolume) {
  GameObject& keeper = object("keeper", {10, 1, 0});
  keeper.transform().setLocalScale({1, 1.5f, 1});
  auto& capsule = keeper.addComponent<CapsuleCollider>();
  capsule.radius = 0.5f;
  capsule.height = 2.0f;
  body(keeper, true);
  // The probe's near edge is at x = 10.85. The upright capsule ends at 10.5 and cannot reach it;
  // laid along x it ends at 11.0 and does.
  GameObject& probe = object("probe", {10.95f, 1, 0});
  probe.addComponent<SphereCollider>().radius = 0.1f;
  probe.getComponent<Collider>()->isTrigger = true;
  Recorder& probeLog = probe.addComponent<Recorder>();

  // Upright, the half height is 2 * 1.5 / 2 = 1.5, and the radius keeps the scale of 1 from x and
  // z. The bounds are right before any step has run.
  expectNear(capsule.bounds().center, {10, 1, 0});
  expectNear(capsule.bounds().extents, {0.5f, 1.5f, 0.5f});
  step();
  EXPECT_EQ(probeLog.take(), Log{});

  capsule.setDirection(0);
  // Along x the height is not scaled and the radius takes the larger of the y and z scales.
  expectNear(capsule.bounds().extents, {1.0f, 0.75f, 0.75f});
  step();
  EXPECT_EQ(probeLog.take(), Log{"enter keeper"});

  capsule.setDirection(1);
  step();
  EXPECT_EQ(probeLog.take(), Log{"exit keeper"});
  EXPECT_THROW(capsule.setDirection(3), std::invalid_argument);
  // The rejected axis must leave the capsule as it was.
  EXPECT_EQ(capsule.direction, 1);
}

TEST_F(PhysicsTest, BoundsFollowPositionRotationScaleAndCentre) {
  GameObject& parent = object("parent", {10, 0, 0});
  parent.transform().setLocalScale({2, 1, 1});
  GameObject& child = object("child", {0, 0, 0});
  child.transform().setParent(&parent.transform(), false);
  child.transform().setLocalScale({1, 1, 0.5f});
  child.transform().setEulerAngles({0, 90, 0});

  auto& box = child.addComponent<BoxCollider>();
  box.size = {1, 2, 3};
  box.center = {1, 0, 0};
  // Scaled half sides (1, 1, 0.75) turned a quarter about y; the centre (2, 0, 0) in the scaled
  // frame turns to (0, 0, -2).
  expectNear(box.bounds().center, {10, 0, -2});
  expectNear(box.bounds().extents, {0.75f, 1, 1});
  expectNear(box.bounds().min(), {9.25f, -1, -3});
  // This point is a corner of the box, so points on the faces count as inside. The next one is
  // 0.05 outside along x.
  EXPECT_TRUE(box.bounds().contains({9.25f, 1, -1}));
  EXPECT_FALSE(box.bounds().contains({9.2f, 0, -2}));

  auto& ball = child.addComponent<SphereCollider>();
  ball.radius = 1.0f;
  // A ball stays round under uneven scale: of the scales 2, 1 and 0.5 the largest counts, so the
  // radius becomes 2.
  expectNear(ball.bounds().extents, {2, 2, 2});
}

TEST_F(PhysicsTest, MeshColliderStopsBodiesAndRejectsBrokenTriangles) {
  GameObject& floor = object("floor", {0, 0, 0});
  auto& mesh = floor.addComponent<MeshCollider>();
  // Both triangles are wound so that the cross product of their edges points up, towards the
  // falling ball. Their four corners lie in one plane, which makes the bounds flat along y.
  mesh.setTriangles({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
  expectNear(mesh.bounds().extents, {10, 0, 10});
  Rigidbody& rb = body(sphere("ball", {0, 2, 0}), false, true);
  step(100);
  EXPECT_NEAR(rb.position().y, 0.5f, 0.03f);

  // Two indices do not make a triangle. The next call has a whole triangle, but index 3 is past
  // its three vertices.
  EXPECT_THROW(mesh.setTriangles({{0, 0, 0}, {1, 0, 0}}, {0, 1}), std::invalid_argument);
  try {
    mesh.setTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3});
    FAIL() << "an index past the vertices was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'floor'"), std::string::npos) << e.what();
  }
  // A rejected call must not touch the mesh set before it, so the floor's two triangles are still
  // there.
  EXPECT_EQ(mesh.indices().size(), 6u);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestVolumeAndSkipsTriggersUnlessAsked) {
  GameObject& near = object("near", {0, 0, 5});
  near.addComponent<BoxCollider>().isTrigger = true;
  GameObject& bar = object("bar", {0, 0, 10});
  Rigidbody& rb = body(bar, true);
  GameObject& knob = sphere("knob", {0, 0, 0});
  knob.transform().setParent(&bar.transform(), false);
  knob.transform().setLocalPosition({0, 0, -1});
  sphere("far", {0, 0, 20});

  // The direction has length 2, yet the distance is expected in world units: the knob's centre is
  // at z = 9 and its radius 0.5, which gives 8.5. No step has run, so the ray has to find the
  // volumes where they are now. The nearer trigger is left out by default.
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 2}, 100.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, knob.getComponent<Collider>());
  EXPECT_EQ(hit->rigidbody, &rb);
  EXPECT_NEAR(hit->distance, 8.5f, 1e-3f);
  expectNear(hit->normal, {0, 0, -1}, 1e-3f);

  hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, true);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, near.getComponent<Collider>());
  // The trigger's face is at 4.5, just beyond the range of 4.
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 4.0f, true).has_value());
}

TEST_F(PhysicsTest, ComponentsBuiltInABatchUseTheFieldsSetBeforeCreation) {
  world.beginBatch();
  GameObject& ball = world.createObject("ball");
  auto& shape = ball.addComponent<SphereCollider>();
  Rigidbody& rb = ball.addComponent<Rigidbody>();
  // Set after the component was added but before the batch ends, so the shape has to be built from
  // this radius and not from the default. The ball then rests at 2.
  shape.radius = 2.0f;
  rb.useGravity = true;
  ball.transform().setPosition({0, 5, 0});
  ground();
  world.endBatch();
  step(150);
  EXPECT_NEAR(rb.position().y, 2.0f, 0.03f);
}

TEST_F(PhysicsTest, PhysicsInstalledLateTakesInLiveComponents) {
  World late;
  GameObject& ball = late.createObject("ball");
  ball.transform().setPosition({0, 1, 0});
  ball.addComponent<SphereCollider>();
  Rigidbody& rb = ball.addComponent<Rigidbody>();
  GameObject& floor = late.createObject("floor");
  floor.addComponent<BoxCollider>().size = {10, 1, 10};
  floor.transform().setPosition({0, -0.5f, 0});
  // The first call installs physics after the objects are already live and must take them in; the
  // second must return the same instance and not a new one.
  EXPECT_EQ(&PhysicsWorld::install(late), &PhysicsWorld::install(late));
  // This world has no step counter, so it is run by frames: 120 of them make 2 s. The body's
  // gravity was not set, so the fall from 1 to 0.5 rests on its default.
  for (int i = 0; i < 120; ++i) late.frame(kFrame);
  EXPECT_NEAR(rb.position().y, 0.5f, 0.03f);
}

// A ball struck among moving kinematic players; returns where everything ended.
std::vector<float> playScene() {
  // Each run has a world of its own, so nothing is carried over from one to the next.
  World world;
  PhysicsWorld::install(world);
  GameObject& g = world.createObject("ground");
  g.addComponent<BoxCollider>().size = {60, 1, 60};
  g.transform().setPosition({0, -0.5f, 0});
  GameObject& ball = world.createObject("ball");
  ball.transform().setPosition({0, 0.3f, 0});
  ball.addComponent<SphereCollider>().radius = 0.3f;
  Rigidbody& rb = ball.addComponent<Rigidbody>();
  rb.setVelocity({6, 2, 3});
  std::vector<GameObject*> players;
  for (int i = 0; i < 8; ++i) {
    GameObject& p = world.createObject("p" + std::to_string(i));
    p.addComponent<CapsuleCollider>().center = {0, 1, 0};
    p.addComponent<Rigidbody>().isKinematic = true;
    p.transform().setPosition({static_cast<float>(i) - 4, 0, 2});
    players.push_back(&p);
  }
  std::vector<float> out;
  for (int f = 0; f < 240; ++f) {
    for (size_t i = 0; i < players.size(); ++i) {
      // The inputs depend only on the frame and the player's number, not on a clock or on chance.
      // Each player sways a little out of phase with its neighbour and walks 7.2 units towards
      // negative z, through the ball's surroundings.
      players[i]->transform().translate(
          {0.02f * std::sin(0.05f * static_cast<float>(f + i)), 0, -0.03f});
    }
    world.frame(kFrame);
  }
  const glm::vec3 p = rb.position();
  const glm::vec3 v = rb.velocity();
  // Returns the ball's position and velocity only. The players are placed by code, so a difference
  // between runs can show only in the ball.
  out.insert(out.end(), {p.x, p.y, p.z, v.x, v.y, v.z});
  return out;
}

TEST(PhysicsDeterminism, SameInputsGiveIdenticalResults) {
  const std::vector<float> first = playScene();
  // Compares the floats exactly, with no tolerance: even a difference in the last bit, such as
  // from a changed order of contacts, has to fail.
  EXPECT_EQ(first, playScene());
}

}  // namespace
