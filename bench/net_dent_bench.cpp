/*
 * Times frames of 0.02 s in a small hand-built scene: a grid mesh, a trigger box carrying the goal
 * script, and a ball inside that box. Resources takes ownership of the mesh, a MeshFilter points
 * at it, and the script is given that filter. One frame runs untimed before the loop.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/resources/mesh.hpp"
#include "engine/resources/resources.hpp"
#include "match/goal_script.hpp"

namespace {

// A flat net of side x side vertices, a quarter unit apart, facing +z.
std::unique_ptr<engine::Mesh> gridNet(int side) {
  engine::MeshData data;
  data.name = "net";
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      data.positions.emplace_back(static_cast<float>(x) * 0.25f, static_cast<float>(y) * 0.25f,
                                  0.0f);
      data.normals.emplace_back(0.0f, 0.0f, 1.0f);
    }
  }
  // Two triangles per cell, counter-clockwise seen from +z to agree with the normals: at side 16
  // the first cell gives 0, 1, 16 and 1, 17, 16. Stopping one short of side keeps i + s + 1 inside
  // the vertex array.
  for (int y = 0; y + 1 < side; ++y) {
    for (int x = 0; x + 1 < side; ++x) {
      const auto i = static_cast<uint32_t>(y * side + x);
      const auto s = static_cast<uint32_t>(side);
      data.indices.insert(data.indices.end(), {i, i + 1, i + s, i + 1, i + s + 1, i + s});
    }
  }
  return std::make_unique<engine::Mesh>(std::move(data));
}

// One physics step with the ball resting against the net inside the goal volume: the net is
// reshaped vertex by vertex on every step.
void BM_NetDentPerStep(benchmark::State& state) {
  engine::World world;
  engine::PhysicsWorld::install(world);
  engine::Resources::install(world, std::filesystem::temp_directory_path());
  const int side = static_cast<int>(state.range(0));
  engine::Mesh* mesh = engine::Resources::of(world)->add("Models/net", gridNet(side));

  engine::GameObject& net = world.createObject("Net");
  auto& filter = net.addComponent<engine::MeshFilter>();
  filter.mesh = mesh;
  // The vertices span side - 1 gaps, so the box is a quarter unit wider than the net: at 16 the
  // net ends at 3.75, the box at 4.
  const float extent = static_cast<float>(side) * 0.25f;
  engine::GameObject& goalObject = world.createObject("Goal");
  goalObject.transform().setPosition(glm::vec3(extent * 0.5f, extent * 0.5f, 0.0f));
  auto& box = goalObject.addComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.size = glm::vec3(extent, extent, 4.0f);
  auto& goal = goalObject.addComponent<Goal_Script>();
  goal.red = &filter;

  engine::GameObject& ball = world.createObject("Ball");
  ball.setTag("Ball");
  ball.transform().setPosition(glm::vec3(extent * 0.5f, extent * 0.5f, 0.5f));
  ball.addComponent<engine::Rigidbody>().useGravity = false;
  ball.addComponent<engine::SphereCollider>().radius = 0.2f;
  world.frame(0.02f);

  for (auto _ : state) world.frame(0.02f);
  // Counting vertices makes the two sizes comparable: 256 a step at side 16, 2304 at 48.
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_NetDentPerStep)->Arg(16)->Arg(48);

}  // namespace
