#include <benchmark/benchmark.h>

#include "engine/core/world.hpp"

namespace {

class Spinner : public engine::Component {
 protected:
  void onUpdate() override { transform().rotate({0, 1, 0}, 90.0f * world().time().deltaTime()); }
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

}  // namespace
