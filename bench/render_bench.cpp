/*
 * Times the building of a draw list from a world, a camera and sun shadow settings. The scene is
 * made once and the loop calls only the build, so neither component updates nor drawing are
 * measured. Players share one body mesh and material, and stadium pieces share another pair, which
 * gives many renderers but few distinct resources. The components point at these locals, so the
 * locals must outlive the loop.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/camera_view.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/resources/material.hpp"
#include "engine/resources/mesh.hpp"
#include "engine/resources/skeleton.hpp"
#include "engine/resources/texture.hpp"

namespace {

using namespace engine;

// Builds a unit square in the xz plane, centred on the origin and facing +y. A side of n cells
// needs n + 1 vertices, so n = 20 gives 441 vertices and 2400 indices. n must be at least 1,
// because positions and uvs divide by it.
MeshData grid(const std::string& name, int n) {
  MeshData d;
  d.name = name;
  for (int z = 0; z <= n; ++z) {
    for (int x = 0; x <= n; ++x) {
      d.positions.emplace_back(float(x) / n - 0.5f, 0.0f, float(z) / n - 0.5f);
      d.normals.emplace_back(0.0f, 1.0f, 0.0f);
      d.uvs.emplace_back(float(x) / n, float(z) / n);
    }
  }
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const auto i = static_cast<uint32_t>(z * (n + 1) + x);
      const auto row = static_cast<uint32_t>(n + 1);
      // Both triangles are counter-clockwise seen from above, matching the normals. With n = 1,
      // row is 2 and the cell gives 0, 2, 3 and 0, 3, 1.
      for (uint32_t k : {i, i + row, i + row + 1, i, i + row + 1, i + 1}) d.indices.push_back(k);
    }
  }
  return d;
}

// The CPU side of one match frame: 22 skinned field players and two keepers of 17 bones each,
// each with a blob shadow quad and a sun shadow, and some forty pieces of stadium.
void BM_GatherAMatchFrame(benchmark::State& state) {
  World world;
  std::vector<std::string> names;
  std::vector<glm::mat4> bind;
  std::vector<int> parents;
  for (int b = 0; b < 17; ++b) {
    names.push_back("bone" + std::to_string(b));
    bind.emplace_back(1.0f);
    // Up to four children per bone: 1 to 4 hang from 0, 5 to 8 from 1, and 13 to 16 from 3. A
    // parent's index is lower than its child's, so the loop that creates the bone objects finds
    // the parent already in its list.
    parents.push_back(b == 0 ? -1 : (b - 1) / 4);
  }
  Skeleton skeleton("rig", names, bind, parents);
  MeshData body = grid("footballer", 20);
  body.joints.assign(body.positions.size(), glm::uvec4(0, 1, 2, 3));
  body.weights.assign(body.positions.size(), glm::vec4(0.4f, 0.3f, 0.2f, 0.1f));
  Mesh footballer(body, &skeleton);
  Mesh quad(grid("shadow", 1));
  Mesh stand(grid("stand", 40));
  std::vector<unsigned char> px(64 * 64 * 4, 255);
  Texture kit("kit", 64, 64, px);
  // Changed between the two textures, so that the shadow image has one pixel whose fourth byte is
  // below 255.
  px[3] = 100;
  Texture shadowTexture("shadow", 64, 64, px);
  Material local("local", &kit);
  Material shadow("shadow", &shadowTexture);
  Material concrete("concrete", nullptr, glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));

  for (int p = 0; p < 24; ++p) {
    GameObject& player = world.createObject("player");
    player.transform().setPosition(
        {float(p % 6) * 8.0f - 20.0f, 0.0f, float(p / 6) * 10.0f - 15.0f});
    std::vector<GameObject*> bones;
    for (int b = 0; b < 17; ++b) {
      GameObject* parent = b == 0 ? &player : bones[static_cast<size_t>(parents[b])];
      bones.push_back(&world.createObject(names[b], parent));
      bones.back()->transform().setLocalPosition({0.0f, 0.1f, 0.0f});
    }
    GameObject& mesh = world.createObject("Body", &player);
    mesh.addComponent<MeshFilter>().mesh = &footballer;
    auto& r = mesh.addComponent<MeshRenderer>();
    r.material = &local;
    // Bone 0 and this mesh object are siblings, so the root is the player above both.
    r.rootBone = &player.transform();
    r.castShadow = true;
    GameObject& blob = world.createObject("Shadow", &player);
    blob.addComponent<MeshFilter>().mesh = &quad;
    blob.addComponent<MeshRenderer>().material = &shadow;
  }
  for (int s = 0; s < 40; ++s) {
    GameObject& piece = world.createObject("stand");
    piece.transform().setPosition({float(s % 10) * 20.0f - 90.0f, 0.0f, s < 20 ? 60.0f : -60.0f});
    // The stand mesh is one unit wide, so this scale makes neighbours 20 apart meet edge to edge.
    piece.transform().setLocalScale({20.0f, 1.0f, 8.0f});
    piece.addComponent<MeshFilter>().mesh = &stand;
    piece.addComponent<MeshRenderer>().material = &concrete;
  }
  const CameraView camera =
      CameraView::of(glm::vec3(0, 12.5f, -16),
                     glm::angleAxis(glm::radians(36.87f), glm::vec3(1, 0, 0)), {1280, 720});
  DrawList list;
  ShadowSettings sun;
  sun.sunDirection = {0.35f, -1.0f, 0.45f};
  for (auto _ : state) {
    list.build(world, camera, sun);
    benchmark::DoNotOptimize(list.batches().data());
  }
  state.counters["calls"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BM_GatherAMatchFrame);

}  // namespace
