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

// One physics step of a match's worth of bodies: a dynamic ball rolling among 25 kinematic
// player capsules that code moves before every step, on a ground box.
void BM_StepBallAmong25MovingCapsules(benchmark::State& state) {
  engine::World world;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::install(world);
  engine::GameObject& ground = world.createObject("ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<engine::BoxCollider>().size = {100, 1, 70};

  engine::GameObject& ball = world.createObject("ball");
  ball.transform().setPosition({0, 0.2f, 0});
  ball.addComponent<engine::SphereCollider>().radius = 0.2f;
  engine::Rigidbody& rb = ball.addComponent<engine::Rigidbody>();
  rb.setVelocity({4, 0, 3});

  std::vector<engine::Transform*> players;
  for (int i = 0; i < 25; ++i) {
    engine::GameObject& p = world.createObject("player" + std::to_string(i));
    p.transform().setPosition(
        {static_cast<float>(i % 5) * 4 - 8, 0, static_cast<float>(i / 5) * 4 - 8});
    auto& capsule = p.addComponent<engine::CapsuleCollider>();
    capsule.center = {0, 1, 0};
    capsule.radius = 0.4f;
    capsule.height = 2;
    p.addComponent<engine::Rigidbody>().isKinematic = true;
    players.push_back(&p.transform());
  }

  long step = 0;
  for (auto _ : state) {
    const float t = 0.02f * static_cast<float>(step++);
    for (size_t i = 0; i < players.size(); ++i) {
      const float phase = t + static_cast<float>(i);
      players[i]->translate({0.1f * std::cos(phase), 0, 0.1f * std::sin(phase)});
    }
    physics.physicsStep(0.02f);
    // Keep the ball in play so the step keeps doing the same work.
    if (glm::length(rb.position()) > 12.0f) {
      rb.setPosition({0, 0.2f, 0});
      rb.setVelocity({4, 0, 3});
    }
  }
  benchmark::DoNotOptimize(rb.position());
}
BENCHMARK(BM_StepBallAmong25MovingCapsules);

// One physics step of a pitch's volumes: eight static trigger boxes lying on the ground and
// against each other (pairs that never move), and 22 kinematic player capsules and a rolling
// ball inside them (trigger pairs answered yes or no).
void BM_StepPitchVolumesWithPlayersInside(benchmark::State& state) {
  engine::World world;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::install(world);
  engine::GameObject& ground = world.createObject("ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<engine::BoxCollider>().size = {100, 1, 70};
  for (int i = 0; i < 8; ++i) {
    engine::GameObject& v = world.createObject("volume" + std::to_string(i));
    v.transform().setPosition({static_cast<float>(i % 4) * 10 - 15, 1, i < 4 ? -8.0f : 8.0f});
    auto& box = v.addComponent<engine::BoxCollider>();
    box.size = {12, 3, 18};
    box.isTrigger = true;
  }
  engine::GameObject& ball = world.createObject("ball");
  ball.transform().setPosition({0, 0.2f, 0});
  ball.addComponent<engine::SphereCollider>().radius = 0.2f;
  engine::Rigidbody& rb = ball.addComponent<engine::Rigidbody>();
  rb.setVelocity({4, 0, 3});
  std::vector<engine::Transform*> players;
  for (int i = 0; i < 22; ++i) {
    engine::GameObject& p = world.createObject("player" + std::to_string(i));
    p.transform().setPosition(
        {static_cast<float>(i % 11) * 3 - 15, 0, static_cast<float>(i / 11) * 8 - 4});
    auto& capsule = p.addComponent<engine::CapsuleCollider>();
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    p.addComponent<engine::Rigidbody>().isKinematic = true;
    players.push_back(&p.transform());
  }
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
BENCHMARK(BM_StepPitchVolumesWithPlayersInside);

}  // namespace
