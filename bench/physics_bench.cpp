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

// One physics step of a pitch's volumes: eight static trigger boxes lying on the ground and
// against each other (pairs that never move), and 22 kinematic player capsules and a rolling
// ball inside them (trigger pairs answered yes or no).
void BM_StepPitchVolumesWithPlayersInside(benchmark::State& state) {
  engine::World world;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::install(world);
  addGround(world);
  for (int i = 0; i < 8; ++i) {
    engine::GameObject& v = world.createObject("volume" + std::to_string(i));
    v.transform().setPosition({static_cast<float>(i % 4) * 10 - 15, 1, i < 4 ? -8.0f : 8.0f});
    auto& box = v.addComponent<engine::BoxCollider>();
    box.size = {12, 3, 18};
    box.isTrigger = true;
  }
  engine::Rigidbody& rb = addRollingBall(world);
  const auto players = addPlayers(world, 22, 1.8f, [](int i) {
    return glm::vec3{static_cast<float>(i % 11) * 3 - 15, 0, static_cast<float>(i / 11) * 8 - 4};
  });
  stepWithMovingPlayers(state, physics, players, rb);
}
BENCHMARK(BM_StepPitchVolumesWithPlayersInside);

}  // namespace
