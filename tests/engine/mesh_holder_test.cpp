/*
 * Checks that objects sharing a mesh or a material can each get a copy of their own to change. The
 * first request makes the copy and later ones return the same, while the shared asset and the
 * other object's pointer stay as they were.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/resources/resources.hpp"

namespace {

using namespace engine;

TEST(MeshHolders, OwnCopiesAreMadeOnceAndLeaveTheSharedAssetAlone) {
  World world;
  Resources& res = Resources::install(world, std::filesystem::temp_directory_path());
  MeshData data;
  data.name = "net";
  data.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  data.indices = {0, 1, 2};
  Mesh* shared = res.add<Mesh>("models/net", std::make_unique<Mesh>(data));
  Material* kit = res.add<Material>("materials/kit", std::make_unique<Material>("kit"));

  GameObject& a = world.createObject("a");
  GameObject& b = world.createObject("b");
  auto& fa = a.addComponent<MeshFilter>();
  auto& fb = b.addComponent<MeshFilter>();
  fa.mesh = fb.mesh = shared;
  Mesh* own = fa.ownMesh();
  // Stops the test here if no copy was made, as the write below would then go into the shared
  // mesh.
  ASSERT_NE(own, shared);
  EXPECT_EQ(fa.ownMesh(), own);  // a second call keeps the same copy
  // Moves z from 0 to 1 in the copy; the shared first vertex must still read 0.
  own->setVertices({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  EXPECT_EQ(shared->vertices()[0], glm::vec3(0, 0, 0));
  EXPECT_EQ(fb.mesh, shared);

  auto& ra = a.addComponent<MeshRenderer>();
  auto& rb = b.addComponent<MeshRenderer>();
  ra.material = rb.material = kit;
  Material* mine = ra.instanceMaterial();
  ASSERT_NE(mine, kit);
  EXPECT_EQ(ra.instanceMaterial(), mine);
  EXPECT_EQ(ra.material, mine);
  EXPECT_EQ(rb.material, kit);
}

}  // namespace
