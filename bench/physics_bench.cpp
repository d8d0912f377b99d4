#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"

namespace {

void addGround(engine::World& world) {
  engine::GameObject& ground = world.createObject("ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<engine::BoxCollider>().size = {100, 1, 70};
}

engine::Rigidbody& addRollingBall(engine::World& world) {
  engine::GameObject& ball = world.createObject("ball");
  ball.transform().setPosition({0, 0.2f, 0});
  ball.addComponent<engine::SphereCollider>().radius = 0.2f;
  engine::Rigidbody& rb = ball.addComponent<engine::Rigidbody>();
  rb.setVelocity({4, 0, 3});
  return rb;
}

/// `count` kinematic player capsules of `height`, player i standing at `at(i)`.
template <class Place>
std::vector<engine::Transform*> addPlayers(engine::World& world, int count, float height,
                                           Place at) {
  std::vector<engine::Transform*> players;
  for (int i = 0; i < count; ++i) {
    engine::GameObject& p = world.createObject("player" + std::to_string(i));
    p.transform().setPosition(at(i));
    auto& capsule = p.addComponent<engine::CapsuleCollider>();
    capsule.center = {0, height / 2, 0};
    capsule.radius = 0.4f;
    capsule.height = height;
    p.addComponent<engine::Rigidbody>().isKinematic = true;
    players.push_back(&p.transform());
  }
  return players;
}

/// Steps the physics once per iteration after code has moved every player a little; the ball
/// is put back in play so each step keeps doing the same work.
void stepWithMovingPlayers(benchmark::State& state, engine::PhysicsWorld& physics,
                           const std::vector<engine::Transform*>& players, engine::Rigidbody& rb) {
  long step = 0;
  for (auto _ : state) {
    const float t = 0.02f * static_cast<float>(step++);
    for (size_t i = 0; i < players.size(); ++i) {
      const float phase = t + static_cast<float>(i);
      players[i]->translate({0.1f * std::cos(phase), 0, 0.1f * std::sin(phase)});
    }
    physics.physicsStep(0.02f);
    if (glm::length(rb.position()) > 12.0f) {
      rb.setPosition({0, 0.2f, 0});
      rb.setVelocity({4, 0, 3});
    }
  }
  benchmark::DoNotOptimize(rb.position());
}

// One physics step of a match's worth of bodies: a dynamic ball rolling among 25 kinematic
// player capsules that code moves before every step, on a ground box.
void BM_StepBallAmong25MovingCapsules(benchmark::State& state) {
  engine::World world;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::install(world);
  addGround(world);
  engine::Rigidbody& rb = addRollingBall(world);
  const auto players = addPlayers(world, 25, 2.0f, [](int i) {
    return glm::vec3{static_cast<float>(i % 5) * 4 - 8, 0, static_cast<float>(i / 5) * 4 - 8};
  });
  stepWithMovingPlayers(state, physics, players, rb);
}
BENCHMARK(BM_StepBallAmong25MovingCapsules);

/// Eight static trigger boxes of a pitch, lying on the ground and against each other.
std::vector<engine::GameObject*> addPitchVolumes(engine::World& world) {
  std::vector<engine::GameObject*> volumes;
  for (int i = 0; i < 8; ++i) {
    engine::GameObject& v = world.createObject("volume" + std::to_string(i));
    v.transform().setPosition({static_cast<float>(i % 4) * 10 - 15, 1, i < 4 ? -8.0f : 8.0f});
    auto& box = v.addComponent<engine::BoxCollider>();
    box.size = {12, 3, 18};
    box.isTrigger = true;
    volumes.push_back(&v);
  }
  return volumes;
}

glm::vec3 playerSpot(int i) {
  return {static_cast<float>(i % 11) * 3 - 15, 0, static_cast<float>(i / 11) * 8 - 4};
}

// One physics step of a pitch's volumes (pairs that never move), and 22 kinematic player
// capsules and a rolling ball inside them (trigger pairs answered yes or no).
void BM_StepPitchVolumesWithPlayersInside(benchmark::State& state) {
  engine::World world;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::install(world);
  addGround(world);
  addPitchVolumes(world);
  engine::Rigidbody& rb = addRollingBall(world);
  const auto players = addPlayers(world, 22, 1.8f, playerSpot);
  stepWithMovingPlayers(state, physics, players, rb);
}
BENCHMARK(BM_StepPitchVolumesWithPlayersInside);

// Counts the steps in which something stays in its volume, as a zone's rule would.
class StayCounter : public engine::Component {
 public:
  long stays = 0;

 protected:
  void onTriggerStay(engine::Collider& /*other*/) override { ++stays; }
};

// A component of a player that has nothing to do with volumes (animation, steering, a badge).
class Bystander : public engine::Component {};

// The same step with what a match adds to it: a script on every pitch volume that hears of
// everything staying in it, players with five other components each, and players crossing
// from volume to volume, so that pairs begin and end while the others stay (the wrapper's
// lists of pairs from step to step, and the callbacks to every component of both sides).
void BM_StepPitchVolumesWithListeningScripts(benchmark::State& state) {
  engine::World world;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::install(world);
  addGround(world);
  std::vector<StayCounter*> counters;
  for (engine::GameObject* v : addPitchVolumes(world))
    counters.push_back(&v->addComponent<StayCounter>());
  engine::Rigidbody& rb = addRollingBall(world);
  const auto players = addPlayers(world, 22, 1.8f, playerSpot);
  for (engine::Transform* p : players) {
    for (int i = 0; i < 5; ++i) p->gameObject().addComponent<Bystander>();
  }
  // One frame starts the components: only started ones hear of volumes.
  world.frame(0.02f);
  stepWithMovingPlayers(state, physics, players, rb);
  long stays = 0;
  for (const StayCounter* c : counters) stays += c->stays;
  state.counters["stays/step"] =
      benchmark::Counter(static_cast<double>(stays), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StepPitchVolumesWithListeningScripts);

}  // namespace
