#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace {

class Spinner : public engine::Component {
 protected:
  void onUpdate() override { transform().rotate({0, 1, 0}, 90.0f * world().time().deltaTime()); }
};

// A component that only holds data, as most of a scene's components do between events.
class Holder : public engine::Component {
 public:
  int value = 0;
};

// One frame of a world with 1,000 objects, each with one per-frame component.
void BM_FrameWith1000Objects(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject& o = world.createObject("o" + std::to_string(i));
    o.addComponent<Spinner>();
  }
  for (auto _ : state) world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWith1000Objects);

// One frame of 24 skeletons nine bones deep whose 480 components hold data only, with one
// per-frame component each: what a frame costs is what the components that do something cost
// (subscriber lists, the active-in-hierarchy flag).
void BM_FrameWithMostComponentsIdle(benchmark::State& state) {
  engine::World world;
  for (int p = 0; p < 24; ++p) {
    engine::GameObject* parent = &world.createObject("player" + std::to_string(p));
    parent->addComponent<Spinner>();
    for (int b = 0; b < 20; ++b) {
      if (b % 10 == 0) parent = &world.createObject("root" + std::to_string(b), parent);
      parent = &world.createObject("bone" + std::to_string(b), parent);
      parent->addComponent<Holder>();
    }
  }
  for (auto _ : state) world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithMostComponentsIdle);

// Game code reading the world pose of bones ten deep many times a frame while the root moves
// once a frame (the world values kept between changes).
void BM_ReadDeepWorldPoses(benchmark::State& state) {
  engine::World world;
  engine::GameObject* parent = &world.createObject("root");
  engine::Transform& root = parent->transform();
  std::vector<engine::Transform*> chain;
  for (int b = 0; b < 10; ++b) {
    parent = &world.createObject("bone" + std::to_string(b), parent);
    parent->transform().setLocalPosition({0.0f, 0.1f, 0.02f});
    parent->transform().setLocalEulerAngles({5.0f, 3.0f, 0.0f});
    chain.push_back(&parent->transform());
  }
  float x = 0.0f;
  for (auto _ : state) {
    root.setPosition({x += 0.01f, 0.0f, 0.0f});
    for (int read = 0; read < 20; ++read) {
      for (engine::Transform* t : chain) {
        benchmark::DoNotOptimize(t->position());
        benchmark::DoNotOptimize(t->forward());
      }
    }
  }
}
BENCHMARK(BM_ReadDeepWorldPoses);

}  // namespace
