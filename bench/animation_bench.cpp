#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animation.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/core/world.hpp"

namespace {

// A running clip that moves every bone.
std::shared_ptr<const engine::ClipSet> runningClips(int bones) {
  std::vector<engine::BoneTrack> tracks;
  for (int b = 0; b < bones; ++b) {
    engine::BoneTrack t;
    t.bone = "bone" + std::to_string(b);
    t.translation.times = {0.0f, 0.5f, 1.0f};
    t.translation.values = {glm::vec3(0), glm::vec3(0, 0.1f, 0), glm::vec3(0)};
    t.rotation.times = {0.0f, 0.5f, 1.0f};
    t.rotation.values = {glm::quat(1, 0, 0, 0), glm::angleAxis(0.5f, glm::vec3(1, 0, 0)),
                         glm::quat(1, 0, 0, 0)};
    tracks.push_back(std::move(t));
  }
  std::vector<engine::AnimationClip> clips;
  clips.emplace_back("running", 1.0f, true, std::move(tracks));
  return std::make_shared<engine::ClipSet>("bench", std::move(clips));
}

// One frame of a match's worth of animated players: 22 field players and 2 goalkeepers.
void BM_PoseTwentyFourPlayers(benchmark::State& state) {
  constexpr int kBones = 24;
  engine::World world;
  engine::AnimationSystem::install(world);
  auto clips = runningClips(kBones);
  for (int p = 0; p < 24; ++p) {
    engine::GameObject& player = world.createObject("player" + std::to_string(p));
    // Four limbs of six bones each, about as deep as a footballer's skeleton.
    engine::GameObject* parent = &player;
    for (int b = 0; b < kBones; ++b) {
      if (b % 6 == 0) parent = &player;
      parent = &world.createObject("bone" + std::to_string(b), parent);
    }
    auto& anim = player.addComponent<engine::Animation>();
    anim.setClips(clips);
    anim.play("running");
  }
  for (auto _ : state) world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_PoseTwentyFourPlayers);

}  // namespace
