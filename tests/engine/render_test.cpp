/*
 * Exercises the rendering code from plain arithmetic up to finished pixels. The first groups need
 * no graphics context: they project points through a camera view, pose joints from bone objects,
 * build draw lists out of a small world and summarise frame times. The pixel tests share a hidden
 * offscreen window, run a frame of the world and compare what they read back with colours worked
 * out by hand; they skip themselves where no such window opens. World objects refer to meshes and
 * materials by plain pointer, so a test keeps those alive as locals or fixture members while it
 * builds lists or runs frames. Scenes assume +x is right, +y is up and +z is ahead of an unturned
 * camera.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/camera_view.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/frame_time_summary.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/gpu_mesh_cache.hpp"
#include "engine/render/gpu_texture_cache.hpp"
#include "engine/render/ground_plane.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/shader_library.hpp"
#include "engine/render/skin_pose.hpp"
#include "engine/render/unlit.hpp"
#include "engine/render/window.hpp"
#include "engine/resources/material.hpp"
#include "engine/resources/mesh.hpp"
#include "engine/resources/resources.hpp"
#include "engine/resources/skeleton.hpp"
#include "engine/resources/texture.hpp"
#include "tests/engine/gltf_test_writer.hpp"
#include "tests/temp_folder.hpp"

namespace {

using namespace engine;

// Tolerance for lengths in world units. Screen positions are checked to 0.05 pixels instead,
// because projection multiplies rounding error by the size of the picture.
constexpr float kEps = 1e-3f;

// Geometry wound as the asset tools wind it: counter-clockwise about the outward normal.
MeshData quadFacing(glm::vec3 normal, glm::vec3 u, glm::vec3 v, float half,
                    const std::string& name = "quad") {
  // The winding follows from u and v alone, while the normal is merely stored. Callers must
  // therefore pass axes with u × v = normal, for example +x × +y = +z; swapping them would give a
  // quad whose normal points one way and whose visible side points the other.
  MeshData d;
  d.name = name;
  const glm::vec3 du = u * half;
  const glm::vec3 dv = v * half;
  // The corners run round the square from (-u, -v), centred on the origin. half is half an edge,
  // so half = 1 gives a 2 × 2 square.
  d.positions = {-du - dv, du - dv, du + dv, -du + dv};
  d.normals.assign(4, normal);
  d.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  d.indices = {0, 1, 2, 0, 2, 3};
  return d;
}

// A wall square to a camera that looks along +z: it faces the camera (outward normal -z).
MeshData wallTowardsCamera(float half) {
  // The axes are given as +y then +x because +y × +x = -z. The more familiar x-then-y order would
  // turn the visible side away from the camera.
  return quadFacing({0, 0, -1}, {0, 1, 0}, {1, 0, 0}, half, "wall");
}

// Builds six faces that share no corners, since a corner needs a different normal for each face it
// belongs to: 24 vertices and 36 indices. half holds the half extent along each axis.
MeshData box(glm::vec3 half, const std::string& name = "box") {
  MeshData d;
  d.name = name;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    for (float sign : {1.0f, -1.0f}) {
      const glm::vec3 n = axes[a] * sign;
      // u × v = n keeps each face counter-clockwise seen from outside.
      glm::vec3 u = axes[(a + 1) % 3];
      // Taking the next two axes cyclically gives u × v = +axis without special cases: for a = 1,
      // u is +z and v is +x, and z × x = +y.
      glm::vec3 v = axes[(a + 2) % 3];
      // The opposite face needs the opposite cross product, which a swap provides: for -x, u
      // becomes +z and v becomes +y, and z × y = -x.
      if (sign < 0) std::swap(u, v);
      const glm::vec3 c = n * half;
      const glm::vec3 du = u * half;
      const glm::vec3 dv = v * half;
      // Taken before the four corners are added, so that it names the first of them. The third
      // face starts at 8 and is indexed 8, 9, 10, 8, 10, 11.
      const auto base = static_cast<uint32_t>(d.positions.size());
      for (glm::vec3 p : {c - du - dv, c + du - dv, c + du + dv, c - du + dv}) {
        d.positions.push_back(p);
        d.normals.push_back(n);
        d.uvs.emplace_back(0.5f, 0.5f);
      }
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) d.indices.push_back(base + i);
    }
  }
  return d;
}

// A single pixel makes the sampled colour independent of the texture coordinates, so pixel tests
// can expect an exact value wherever they probe a surface.
std::unique_ptr<Texture> solid(glm::u8vec4 c, const std::string& name = "solid") {
  std::vector<unsigned char> px = {c.x, c.y, c.z, c.w};
  return std::make_unique<Texture>(name, 1, 1, std::move(px));
}

// Plain pointers to the two components just added, so that a test can adjust a tint, a shadow flag
// or the object itself afterwards. The object in the world must outlive their use.
struct Drawn {
  MeshFilter* filter;
  MeshRenderer* renderer;
};

// The position is local to the parent, and equals the world position when there is none. A null
// mesh is accepted and simply stored, which the draw list tests use to check that such an object
// is skipped.
Drawn addDrawn(World& world, const std::string& name, Mesh* mesh, Material* material, glm::vec3 at,
               GameObject* parent = nullptr) {
  GameObject& o = world.createObject(name, parent);
  o.transform().setLocalPosition(at);
  auto& f = o.addComponent<MeshFilter>();
  f.mesh = mesh;
  auto& r = o.addComponent<MeshRenderer>();
  r.material = material;
  return {&f, &r};
}

// No camera component is attached here: the name, the tag and the pose are what the object offers
// the renderer to find and use it by. The angles are in degrees, x pitching and y turning, and
// zero looks along +z.
GameObject& addCamera(World& world, glm::vec3 at, glm::vec3 euler = glm::vec3(0.0f)) {
  GameObject& cam = world.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition(at);
  cam.transform().setEulerAngles(euler);
  return cam;
}

TEST(CameraView, ProjectsIntoTheCamerasOwnFrame) {
  struct Case {
    const char* what;
    glm::vec3 cameraEuler;
    glm::vec3 point;
    glm::vec3 expected;  // x, y in pixels of a 200 × 100 screen; z distance in front
  };
  const float edge = 10.0f * std::tan(glm::radians(25.0f));  // top edge at 10 units for a 50° lens
  // On a 200 × 100 screen the aspect is 2, so the side edge at 10 units lies at x = 2 * edge and
  // maps to pixel 200. Pixel rows count down from the top, so y = +edge maps to 0 and y = -edge to
  // 100.
  const Case cases[] = {
      {"straight ahead lands in the middle", {0, 0, 0}, {0, 0, 10}, {100, 50, 10}},
      {"up the camera's y is up the screen", {0, 0, 0}, {0, edge, 10}, {100, 0, 10}},
      {"the top edge follows the vertical field of view",
       {0, 0, 0},
       {0, -edge, 10},
       {100, 100, 10}},
      {"the camera's +x is screen-right, widened by the aspect",
       {0, 0, 0},
       {2 * edge, 0, 10},
       {200, 50, 10}},
      {"turned right by 90 degrees it looks along +x", {0, 90, 0}, {10, 0, 0}, {100, 50, 10}},
      {"and its right is then -z", {0, 90, 0}, {10, 0, -2 * edge}, {200, 50, 10}},
      {"pitched down 90 degrees it looks at the ground", {90, 0, 0}, {0, -10, 0}, {100, 50, 10}},
  };
  for (const Case& c : cases) {
    // The eye stays at the origin throughout, so that each case tests the turn and the lens alone.
    const CameraView v = CameraView::of(glm::vec3(0.0f), quatFromEuler(c.cameraEuler), {200, 100});
    const glm::vec3 s = v.worldToScreen(c.point);
    EXPECT_NEAR(s.x, c.expected.x, 0.05f) << c.what;
    EXPECT_NEAR(s.y, c.expected.y, 0.05f) << c.what;
    EXPECT_NEAR(s.z, c.expected.z, kEps) << c.what;
  }
}

TEST(CameraView, PointsBehindHaveNegativeDepthAndTheCameraPoseComesFromItsObject) {
  World world;
  GameObject& rig = world.createObject("rig");
  rig.transform().setPosition({5, 0, 0});
  rig.transform().setLocalScale({3, 3, 3});  // scale must not zoom the view
  GameObject& cam = world.createObject("cam", &rig);
  cam.transform().setLocalPosition({0, 1, 0});
  // The parent's scale does move the camera, to 0 + 3 × 1 = 3 in height, giving (5, 3, 0). It must
  // not reach the view itself: a point 20 units ahead has to keep a depth of 20, not 20 / 3.
  const CameraView v = CameraView::of(cam.transform(), {640, 480});
  EXPECT_NEAR(glm::distance(v.position, glm::vec3(5, 3, 0)), 0.0f, kEps);
  EXPECT_LT(v.worldToScreen({5, 3, -4}).z, 0.0f);
  const glm::vec3 ahead = v.worldToScreen({5, 3, 20});
  EXPECT_NEAR(ahead.x, 320.0f, 0.05f);
  EXPECT_NEAR(ahead.y, 240.0f, 0.05f);
  EXPECT_NEAR(ahead.z, 20.0f, kEps);
}

TEST(SkinPose, JointsFollowTheirBoneObjectsByNameBelowTheRoot) {
  World world;
  // Joint "Arm" was bound standing 1 unit up the model.
  const glm::mat4 armBind = glm::translate(glm::mat4(1.0f), {0, 1, 0});
  // The matrices are inverse binds: they take a vertex from model space into the space of its
  // joint. For "Arm" that moves (0, 1.5, 0) down to (0, 0.5, 0), half a unit above the joint.
  Skeleton skeleton("rig", {"Hips", "Arm", "Tail"},
                    {glm::mat4(1.0f), glm::inverse(armBind), glm::mat4(1.0f)}, {-1, 0, 0});
  GameObject& player = world.createObject("player");
  player.transform().setPosition({10, 0, 0});
  GameObject& hips = world.createObject("Hips", &player);
  GameObject& arm = world.createObject("Arm", &hips);
  arm.transform().setLocalPosition({0, 1, 0});
  GameObject& decoy = world.createObject("Arm", &arm);  // the first match, depth first, wins
  decoy.transform().setLocalPosition({0, 50, 0});
  GameObject& stranger = world.createObject("Tail");  // not below the root: does not count
  stranger.transform().setPosition({0, 99, 0});

  SkinPose pose;
  // Stands in for the bone matrix of a joint that has no matching object, which leaves that part
  // of the mesh rigidly attached to the renderer.
  const glm::mat4 fallback = player.transform().localToWorldMatrix();
  std::vector<glm::mat4> joints;
  pose.compute(skeleton, player.transform(), fallback, joints);
  ASSERT_EQ(joints.size(), 3u);
  const glm::vec3 bindVertex(0, 1.5f, 0);  // half a unit up the arm
  // The arm object stands at (10, 1, 0), so the joint-space point (0, 0.5, 0) lands at (10, 1.5,
  // 0). Had the nested decoy been matched, the height would be 51.5.
  EXPECT_NEAR(
      glm::distance(glm::vec3(joints[1] * glm::vec4(bindVertex, 1)), glm::vec3(10, 1.5f, 0)), 0.0f,
      kEps);
  EXPECT_NEAR(glm::distance(glm::vec3(joints[2] * glm::vec4(0, 0, 0, 1)), glm::vec3(10, 0, 0)),
              0.0f, kEps)
      << "a joint without a bone keeps the bind pose at the renderer";

  // The joint-space point (0, 0.5, 0) turns into (-0.5, 0, 0). The arm itself now stands at (10,
  // 1, 2), so the vertex is expected at (9.5, 1, 2).
  arm.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  hips.transform().setLocalPosition({0, 0, 2});
  joints.clear();
  pose.compute(skeleton, player.transform(), fallback, joints);
  // The arm turned 90° about z: its "up" now points to -x, and the hips carried it 2 forward.
  EXPECT_NEAR(glm::distance(glm::vec3(joints[1] * glm::vec4(bindVertex, 1)), glm::vec3(9.5f, 1, 2)),
              0.0f, kEps);

  world.destroy(arm);  // bones may go; nothing stale is kept
  joints.clear();
  pose.compute(skeleton, player.transform(), fallback, joints);
  // The hips still stand at z = 2, yet z = 0 is expected: a joint that lost its bone returns to
  // the bind pose at the renderer and does not hang from the bone above it.
  EXPECT_NEAR(
      glm::distance(glm::vec3(joints[1] * glm::vec4(bindVertex, 1)), glm::vec3(10, 1.5f, 0)), 0.0f,
      kEps);
}

// Holds a world with meshes, textures and materials for building draw lists on the CPU. The camera
// sits at the origin, so an object's z is also its depth.
class DrawListTest : public ::testing::Test {
 protected:
  World world;
  Mesh cube{box(glm::vec3(0.5f), "cube")};
  Mesh ball{box(glm::vec3(0.2f), "ball")};
  // The textures are declared ahead of the materials because members are initialised in
  // declaration order and the materials below take raw pointers to them.
  std::unique_ptr<Texture> red = solid({255, 0, 0, 255}, "red");
  std::unique_ptr<Texture> blue = solid({0, 0, 255, 255}, "blue");
  // The alpha of 128 is what sends objects with this texture to the transparent pass.
  std::unique_ptr<Texture> seeThrough = solid({0, 0, 0, 128}, "shadow");
  Material local{"local", red.get()};
  Material visit{"visit", blue.get()};
  Material shadow{"shadow", seeThrough.get()};
  // glm::quat takes w first, so this is the identity rotation and the camera looks along +z. The
  // aspect is 4 : 3.
  CameraView camera = CameraView::of(glm::vec3(0, 0, 0), glm::quat(1, 0, 0, 0), {320, 240});
};

TEST_F(DrawListTest, SharedMeshesAndTexturesBecomeOneInstancedCallEach) {
  for (int i = 0; i < 3; ++i) addDrawn(world, "home", &cube, &local, {float(i) - 1, 0, 10});
  for (int i = 0; i < 2; ++i) addDrawn(world, "away", &cube, &visit, {float(i), 1, 12});
  addDrawn(world, "ball", &ball, &local, {0, -1, 8});
  Drawn tinted = addDrawn(world, "home tinted", &cube, &local, {2, 0, 10});
  tinted.renderer->tint = {0.5f, 1, 1, 1};

  DrawList list;
  list.build(world, camera);
  // Batches appear in the order in which their mesh and texture pair first turned up: red cubes,
  // blue cubes, then the red ball. The tinted cube was created last but still joins the first
  // batch, which makes 3 + 1 = 4 instances there.
  ASSERT_EQ(list.batches().size(), 3u);
  const DrawBatch& home = list.batches()[0];
  EXPECT_EQ(home.mesh, &cube);
  EXPECT_EQ(home.texture, red.get());
  EXPECT_EQ(home.instanceCount, 4u) << "a tint only changes the instance colour";
  EXPECT_EQ(list.batches()[1].texture, blue.get());
  EXPECT_EQ(list.batches()[1].instanceCount, 2u);
  EXPECT_EQ(list.batches()[2].mesh, &ball);
  EXPECT_EQ(list.instances().size(), 7u);
  // A batch's instances form one run starting at firstInstance, in creation order. Offset 3 is
  // therefore the tinted cube, and offset 1 is the cube made with i = 1 at x = 1 - 1 = 0.
  EXPECT_NEAR(list.instances()[home.firstInstance + 3].colour.x, 0.5f, kEps);
  EXPECT_NEAR(list.instances()[home.firstInstance + 1].model[3].x, 0.0f, kEps);

  // Changing a shared material's texture dresses every object that uses it at once.
  local.mainTexture = blue.get();
  list.build(world, camera);
  ASSERT_EQ(list.batches().size(), 2u);
  // Grouping goes by texture and not by material: local and visit now share the blue one, so 4 + 2
  // cubes fall into a single batch and the ball keeps its own.
  EXPECT_EQ(list.batches()[0].instanceCount, 6u);
}

// Ten objects are added and two are drawn. Five are dropped because they have nothing to draw:
// inactive, disabled, without a mesh, fully clear or flattened. Only the remaining three, which
// fail the view test, count as culled, so the counter must not be raised for the other five.
TEST_F(DrawListTest, SkipsWhatCannotBeSeen) {
  addDrawn(world, "seen", &cube, &local, {0, 0, 10});
  addDrawn(world, "behind the camera", &cube, &local, {0, 0, -10});
  addDrawn(world, "far off to the side", &cube, &local, {500, 0, 10});
  addDrawn(world, "past the far plane", &cube, &local, {0, 0, 5000});
  addDrawn(world, "inactive", &cube, &local, {0, 0, 10}).renderer->gameObject().setActive(false);
  addDrawn(world, "renderer off", &cube, &local, {0, 0, 10}).renderer->setEnabled(false);
  addDrawn(world, "no mesh", nullptr, &local, {0, 0, 10});
  addDrawn(world, "fully clear", &cube, &local, {0, 0, 10}).renderer->tint = {1, 1, 1, 0};
  GameObject& flat =
      addDrawn(world, "squashed flat", &cube, &local, {0, 0, 10}).renderer->gameObject();
  // A zero scale on one axis gives a model matrix that cannot be inverted. Such an object is left
  // out without being counted as culled.
  flat.transform().setLocalScale({1, 0, 1});
  // Half in view: its bounds reach into the frustum.
  addDrawn(world, "at the edge", &cube, &local,
           {10 * std::tan(glm::radians(25.0f)) * 4 / 3 + 0.4f, 0, 10});

  DrawList list;
  list.build(world, camera);
  // At depth 10 the view reaches 10 × tan 25° × 4/3 ≈ 6.22 to the side. The edge cube is centred
  // just outside, at about 6.62, but its half width of 0.5 brings it in to 6.12, so testing
  // centres alone would lose it.
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_EQ(list.batches()[0].instanceCount, 2u);
  EXPECT_EQ(list.culled(), 3u);
}

// Blending needs what lies behind to be drawn first, so the expected order is the opaque player,
// then depths 30, 15, 10 and 5. The objects are created in another order on purpose. Both a
// texture with alpha and a tint with alpha make an object transparent.
TEST_F(DrawListTest, SeeThroughThingsComeAfterTheOpaqueOnesFromFarToNear) {
  addDrawn(world, "near shadow", &cube, &shadow, {0, 0, 5});
  addDrawn(world, "player", &cube, &local, {0, 0, 20});
  addDrawn(world, "far shadow", &cube, &shadow, {0, 0, 30});
  addDrawn(world, "faded", &ball, &visit, {0, 0, 10}).renderer->tint = {1, 1, 1, 0.5f};
  addDrawn(world, "middle shadow", &cube, &shadow, {0, 0, 15});

  DrawList list;
  list.build(world, camera);
  ASSERT_EQ(list.batches().size(), 4u);
  EXPECT_EQ(list.batches()[0].pass, DrawPass::Opaque);
  // Far shadow and middle shadow are neighbours in depth order and share one call.
  const DrawBatch& shadows = list.batches()[1];
  EXPECT_EQ(shadows.pass, DrawPass::Transparent);
  EXPECT_EQ(shadows.instanceCount, 2u);
  EXPECT_NEAR(list.instances()[shadows.firstInstance].model[3].z, 30.0f, kEps);
  EXPECT_NEAR(list.instances()[shadows.firstInstance + 1].model[3].z, 15.0f, kEps);
  // The faded ball at depth 10 separates the shadows at 15 and 5. Merging the near shadow into the
  // earlier batch would save a call but break the far-to-near order, so it gets a batch of its
  // own.
  EXPECT_EQ(list.batches()[2].mesh, &ball);
  EXPECT_EQ(list.batches()[3].instanceCount, 1u);
  EXPECT_NEAR(list.instances()[list.batches()[3].firstInstance].model[3].z, 5.0f, kEps);
}

// A negative scale on one axis reverses the winding on screen, so a mirrored object cannot share a
// call with its unmirrored twins. Skinned objects differ in pose and take one opaque call per
// copy, even when mesh and texture are the same.
TEST_F(DrawListTest, MirroredObjectsAndSkinnedMeshesGetCallsOfTheirOwn) {
  Skeleton skeleton("rig", {"Hips"}, {glm::mat4(1.0f)}, {-1});
  MeshData skinnedData = box(glm::vec3(0.5f), "footballer");
  skinnedData.joints.assign(skinnedData.positions.size(), glm::uvec4(0));
  skinnedData.weights.assign(skinnedData.positions.size(), glm::vec4(1, 0, 0, 0));
  Mesh footballer(skinnedData, &skeleton);

  addDrawn(world, "a", &cube, &local, {0, 0, 10});
  addDrawn(world, "mirrored", &cube, &local, {1, 0, 10})
      .renderer->gameObject()
      .transform()
      .setLocalScale({-1, 1, 1});
  for (int i = 0; i < 2; ++i) {
    Drawn p = addDrawn(world, "player", &footballer, &local, {float(i), 0, 10});
    world.createObject("Hips", &p.renderer->gameObject())
        .transform()
        .setLocalPosition({0, 0.9f, 0});
  }
  // Created after the mirrored cube and the players, yet it must still join the first batch with
  // "a".
  addDrawn(world, "b", &cube, &local, {-1, 0, 10});

  DrawList list;
  list.build(world, camera);
  ASSERT_EQ(list.batches().size(), 4u);
  EXPECT_FALSE(list.batches()[0].mirrored);
  EXPECT_EQ(list.batches()[0].instanceCount, 2u);
  EXPECT_TRUE(list.batches()[1].mirrored);
  // Batches 2 and 3 are the two players, using skin slots 0 and 1. Each slot reserves room for a
  // full copy of the posed mesh, so with the 24 vertices of a box the second starts at vertex 24.
  // The inverse bind is the identity, so the joint matrix is simply the world matrix of the hips:
  // x = 0 or 1 and y = 0.9.
  for (size_t i : {2u, 3u}) {
    const DrawBatch& b = list.batches()[i];
    EXPECT_EQ(b.instanceCount, 1u);
    EXPECT_EQ(b.skinCount, 1u);
    ASSERT_EQ(b.firstSkin, static_cast<int32_t>(i - 2));
    const SkinSlot& slot = list.skins()[static_cast<size_t>(b.firstSkin)];
    EXPECT_EQ(slot.jointCount, 1u);
    EXPECT_EQ(slot.firstVertex, (i - 2) * footballer.vertexCount());
    const glm::mat4& hips = list.joints()[slot.firstJoint];
    EXPECT_NEAR(hips[3].x, float(i - 2), kEps);
    EXPECT_NEAR(hips[3].y, 0.9f, kEps);
  }
  EXPECT_EQ(list.skinnedVertices(), 2 * footballer.vertexCount());
}

// Slots are grouped by mesh while the opaque calls follow the scene. The grouping is what allows
// the shadows of all copies of a mesh to be drawn as one run of consecutive slots.
TEST_F(DrawListTest, SkinnedCopiesOfOneMeshSitSideBySideAndTheirShadowsAreOneCall) {
  Skeleton skeleton("rig", {"Hips"}, {glm::mat4(1.0f)}, {-1});
  auto skinned = [&](glm::vec3 half, const char* name) {
    MeshData d = box(half, name);
    d.joints.assign(d.positions.size(), glm::uvec4(0));
    d.weights.assign(d.positions.size(), glm::vec4(1, 0, 0, 0));
    return d;
  };
  Mesh footballer(skinned(glm::vec3(0.5f), "footballer"), &skeleton);
  MeshData keeperData = skinned(glm::vec3(0.6f), "keeper");
  // No index refers to this vertex. It exists to make the keeper's count 25 against the
  // footballer's 24, so that a wrong slot offset cannot pass by coincidence.
  keeperData.positions.push_back(glm::vec3(0.0f));  // a mesh of another size
  keeperData.normals.emplace_back(0, 1, 0);
  keeperData.uvs.emplace_back(0, 0);
  keeperData.joints.emplace_back(0);
  keeperData.weights.emplace_back(1, 0, 0, 0);
  Mesh keeper(keeperData, &skeleton);

  // In the scene: a player, the keeper, another player.
  const std::vector<Mesh*> sceneOrder = {&footballer, &keeper, &footballer};
  for (size_t i = 0; i < sceneOrder.size(); ++i) {
    addDrawn(world, "someone", sceneOrder[i], &local, {float(i), 0, 10}).renderer->castShadow =
        true;
  }
  ShadowSettings sun;
  sun.sunDirection = {0, -1, 0};
  sun.groundHeight = -2.0f;
  DrawList list;
  list.build(world, camera, sun);

  const auto& slots = list.skins();
  ASSERT_EQ(slots.size(), 3u);
  const size_t v = footballer.vertexCount();
  EXPECT_EQ(slots[0].mesh, &footballer);
  EXPECT_EQ(slots[1].mesh, &footballer) << "the players' slots are side by side";
  EXPECT_EQ(slots[2].mesh, &keeper);
  // With 24 and 25 vertices the slots start at 0, 24 and 48, and 73 vertices are posed in total.
  EXPECT_EQ(slots[1].firstVertex, v);
  EXPECT_EQ(slots[2].firstVertex, 2 * v);
  EXPECT_EQ(list.skinnedVertices(), 2 * v + keeper.vertexCount());
  // The second footballer is the third object in the scene, at x = 2. No "Hips" object exists
  // here, so his joint takes the matrix of the renderer.
  EXPECT_NEAR(list.joints()[slots[1].firstJoint][3].x, 2.0f, kEps) << "the second player's pose";

  const auto& b = list.batches();
  ASSERT_EQ(b.size(), 5u);
  // The opaque calls keep the scene's order, each pointing at its own slot.
  const std::vector<int32_t> opaqueSlots = {b[0].firstSkin, b[1].firstSkin, b[2].firstSkin};
  // Scene order is footballer, keeper, footballer, while slot order is footballer, footballer,
  // keeper. The keeper's call in the middle thus refers to slot 2 and the last one to slot 1.
  EXPECT_EQ(opaqueSlots, (std::vector<int32_t>{0, 2, 1}));
  EXPECT_EQ(b[3].pass, DrawPass::Shadow);
  EXPECT_EQ(b[3].mesh, &footballer);
  EXPECT_EQ(b[3].firstSkin, 0);
  EXPECT_EQ(b[3].skinCount, 2u) << "both players' shadows in one call";
  EXPECT_EQ(b[4].mesh, &keeper);
  EXPECT_EQ(b[4].firstSkin, 2);
  EXPECT_EQ(b[4].skinCount, 1u);
}

TEST_F(DrawListTest, ShadowCastersAreDrawnAgainBetweenTheOpaqueAndTheSeeThroughPasses) {
  Skeleton skeleton("rig", {"Hips"}, {glm::mat4(1.0f)}, {-1});
  MeshData skinnedData = box(glm::vec3(0.5f), "footballer");
  skinnedData.joints.assign(skinnedData.positions.size(), glm::uvec4(0));
  skinnedData.weights.assign(skinnedData.positions.size(), glm::vec4(1, 0, 0, 0));
  Mesh footballer(skinnedData, &skeleton);

  addDrawn(world, "crossbar", &cube, &local, {0, -1, 12}).renderer->castShadow = true;
  // High above, out of the picture; its shadow on the ground below is in it.
  addDrawn(world, "ball in the air", &ball, &local, {0, 20, 10}).renderer->castShadow = true;
  addDrawn(world, "player", &footballer, &visit, {1, -2, 10}).renderer->castShadow = true;
  addDrawn(world, "no shadow", &cube, &local, {2, 0, 10});
  addDrawn(world, "faded", &ball, &visit, {-1, 0, 8}).renderer->tint = {1, 1, 1, 0.5f};
  ShadowSettings sun;
  // Deliberately not of unit length: the direction is what matters to the shadow, not its size.
  sun.sunDirection = {0, -2, 0};
  sun.groundHeight = -2.0f;

  DrawList list;
  list.build(world, camera, sun);
  std::vector<DrawPass> passes;
  for (const DrawBatch& b : list.batches()) passes.push_back(b.pass);
  // The two opaque calls are the red cubes and the player. One shadow call follows for each
  // casting mesh, then the faded ball. The ball in the air has a shadow call but no opaque one.
  const std::vector<DrawPass> expected = {DrawPass::Opaque, DrawPass::Opaque,
                                          DrawPass::Shadow, DrawPass::Shadow,
                                          DrawPass::Shadow, DrawPass::Transparent};
  ASSERT_EQ(passes, expected);
  const auto& b = list.batches();
  EXPECT_EQ(b[0].instanceCount, 2u) << "the crossbar and the plain cube";
  EXPECT_EQ(b[2].mesh, &cube);
  EXPECT_EQ(b[3].mesh, &ball);
  EXPECT_EQ(b[2].texture, nullptr) << "shadows are one colour";
  EXPECT_EQ(b[4].firstSkin, b[1].firstSkin) << "the player's shadow strikes his own pose";
  // The high ball is culled from the camera's view although its shadow is drawn, so the two
  // decisions have to be taken separately.
  EXPECT_EQ(list.culled(), 1u);
  EXPECT_FLOAT_EQ(list.groundHeight(), -2.0f);

  // The first direction is level and the second falls about 3° below the horizon, where a shadow
  // would stretch to some twenty times the height of its caster. What remains is two opaque calls
  // and one transparent call.
  for (glm::vec3 low : {glm::vec3(0, 0, 1), glm::vec3(1, -0.05f, 0)}) {
    sun.sunDirection = low;  // at or near the horizon no shadow falls
    list.build(world, camera, sun);
    EXPECT_EQ(list.batches().size(), 3u);
  }
  // The sun is put back overhead first, so that the flag alone explains the missing shadows.
  sun.sunDirection = {0, -1, 0};
  sun.enabled = false;
  list.build(world, camera, sun);
  EXPECT_EQ(list.batches().size(), 3u);
}

TEST(FrameTimeSummary, MedianAndNearestRankPercentile) {
  struct Case {
    std::vector<double> ms;
    double median;
    double p99;
  };
  std::vector<double> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(i);
  std::vector<double> withSpike(199, 5.0);
  withSpike.push_back(40.0);
  // An even count averages the middle pair, as (2 + 3) / 2 = 2.5. The percentile takes the sorted
  // value at rank ceil(0.99 × n): rank 99 of 100, rank 198 of 200 and rank 4 of 4. An empty list
  // gives zeros instead of failing.
  const Case cases[] = {
      {{}, 0, 0},          {{7}, 7, 7},       {{3, 1, 2}, 2, 3}, {{4, 1, 3, 2}, 2.5, 4},
      {hundred, 50.5, 99}, {withSpike, 5, 5},  // one slow frame in two hundred stays above the 99th
                                               // percentile
  };
  for (const Case& c : cases) {
    const FrameTimeSummary s = FrameTimeSummary::of(c.ms);
    EXPECT_EQ(s.frames, c.ms.size());
    EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_DOUBLE_EQ(s.percentile99, c.p99);
  }
}

// Sets a variable for the life of the object and puts the old value back afterwards.
class ScopedEnv {
 public:
  // A null value removes the variable. The name is kept as a pointer and read again in the
  // destructor, so it must outlive the object; the callers here pass string literals.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once the environment changes. The optional keeps "was not set" apart from "was set to an
    // empty string".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly after someone else had changed it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Returns null and puts the reason in why when the window cannot be opened, so that callers can
// skip instead of failing on machines without a suitable driver.
std::unique_ptr<Window> offscreenWindow(GlProfile profile, std::string& why, int w = 160,
                                        int h = 120) {
  // The variable is needed only while the window is being opened. The guard restores it on return
  // and also when the exception is caught.
  const ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  WindowSettings settings;
  settings.width = w;
  settings.height = h;
  settings.hidden = true;
  settings.vsync = false;
  // Multisampling would blend colours along edges, while the pixel tests compare exact values.
  settings.samples = 0;
  settings.profile = profile;
  try {
    return Window::open(settings);
  } catch (const std::exception& e) {
    why = e.what();
    return nullptr;
  }
}

TEST(Window, WithoutADisplayItSaysSoInsteadOfOpeningAnInvisibleOne) {
  // Clearing the driver choice as well as both display variables keeps the outcome independent of
  // the shell the tests run in. An exception of another type is not caught here and fails the
  // test.
  const ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  const ScopedEnv display("DISPLAY", nullptr);
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  try {
    Window::open(WindowSettings{});
    FAIL() << "a window opened without a display";
  } catch (const NoDisplayError& e) {
    EXPECT_NE(std::string(e.what()).find("DISPLAY"), std::string::npos) << e.what();
  }
}

// Tries desktop and embedded contexts in turn. A dialect whose window will not open is noted and
// passed over, and the test skips itself only when neither could be checked.
TEST(Shaders, EveryProgramBuildsInBothDialects) {
  std::string missing;
  int built = 0;
  for (GlProfile profile : {GlProfile::Core33, GlProfile::Es30}) {
    std::string why;
    auto window = offscreenWindow(profile, why);
    const ShaderDialect dialect =
        profile == GlProfile::Core33 ? ShaderDialect::Desktop330 : ShaderDialect::Es300;
    if (!window) {
      missing += std::string(dialectName(dialect)) + ": " + why + "; ";
      continue;
    }
    ++built;
    // A freshly opened window leaves its context current. Compiling for one dialect in a context
    // of the other would say nothing about the shaders, so a mismatch stops the test.
    ASSERT_EQ(GlProgram::currentDialect(), dialect);
    for (const auto& p : shaderPrograms()) {
      // The program lives inside the macro's own block and is destroyed there, while the window
      // and its context still exist.
      EXPECT_NO_THROW(GlProgram program(p, dialect)) << p.name << " in " << dialectName(dialect);
    }
  }
  if (built == 0) GTEST_SKIP() << "no offscreen GL context here: " << missing;
  if (!missing.empty()) std::cerr << "not checked: " << missing << "\n";
}

TEST(Shaders, ABrokenShaderNamesItselfTheStageAndTheDialect) {
  std::string why;
  auto window = offscreenWindow(GlProfile::Core33, why);
  if (!window) GTEST_SKIP() << why;
  // The vertex stage is valid and the fragment stage uses an undeclared name, so the error text
  // has to point at the fragment stage and not merely at the program.
  const ShaderProgramSource broken{"broken", "void main() { gl_Position = vec4(0.0); }",
                                   "out vec4 c; void main() { c = undefinedThing; }"};
  try {
    GlProgram program(broken, ShaderDialect::Desktop330);
    FAIL() << "a broken shader compiled";
  } catch (const RenderError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("'broken'"), std::string::npos) << text;
    EXPECT_NE(text.find("fragment"), std::string::npos) << text;
    EXPECT_NE(text.find("GLSL 330 core"), std::string::npos) << text;
  }
}

// Draws small scenes into a hidden offscreen window and reads the pixels back. Light is
// flat (ambient 1, no sun) so that a surface shows exactly its texture times its colour.
class RenderPixels : public ::testing::Test {
 protected:
  // One window serves the whole suite, while the world and the renderer's installation are new for
  // each test. A failed attempt leaves a null pointer and a reason, which SetUp turns into a skip.
  static void SetUpTestSuite() { window_ = offscreenWindow(GlProfile::Core33, why_).release(); }
  static void TearDownTestSuite() {
    delete window_;
    // The pointer is static and shared with the derived suite, which runs this pair again for
    // itself. Resetting it keeps a later suite that fails to open a window from using a deleted
    // one.
    window_ = nullptr;
  }
  void SetUp() override {
    if (window_ == nullptr) GTEST_SKIP() << "no offscreen GL context: " << why_;
    window_->makeCurrent();
    renderer_ = &Renderer::install(world, *window_);
    renderer_->settings.ambient = glm::vec3(1.0f);
    renderer_->settings.sunColour = glm::vec3(0.0f);
    renderer_->settings.clearColour = {0, 0, 0, 1};
  }

  // Runs the world for one step and reads the picture back at the drawable size, so changes made
  // to the scene beforehand show in the returned image.
  Screenshot frame() {
    world.frame(1.0f / 60.0f);
    return Screenshot::capture(window_->drawableSize());
  }
  glm::ivec2 size() const { return window_->drawableSize(); }
  glm::u8vec4 centre(const Screenshot& s) const { return s.pixel(s.width / 2, s.height / 2); }
  // Middle of the first column (from the left) where the picture is not the clear colour.
  static int firstLitColumn(const Screenshot& s) {
    for (int x = 0; x < s.width; ++x) {
      for (int y = 0; y < s.height; ++y) {
        const glm::u8vec4 p = s.pixel(x, y);
        if (p.x + p.y + p.z > 30) return x;
      }
    }
    return -1;
  }

  static Window* window_;
  static std::string why_;
  World world;
  Renderer* renderer_ = nullptr;
};

Window* RenderPixels::window_ = nullptr;
std::string RenderPixels::why_;

TEST_F(RenderPixels, WithoutACameraOnlyTheClearColourShows) {
  // With a half size of 50 the wall would fill the picture if it were drawn, so a blue centre
  // shows that nothing was.
  Mesh wall(wallTowardsCamera(50));
  auto red = solid({255, 0, 0, 255});
  Material m("m", red.get());
  addDrawn(world, "wall", &wall, &m, {0, 0, 10});
  renderer_->settings.clearColour = {0, 0, 1, 1};
  const Screenshot s = frame();
  EXPECT_EQ(centre(s), glm::u8vec4(0, 0, 255, 255));
  EXPECT_FALSE(renderer_->hasCamera());
  EXPECT_EQ(renderer_->lastFrame().drawCalls, 0u);
}

TEST_F(RenderPixels, TheScreenShowsWhatTheCameraSeesTheRightWayRound) {
  addCamera(world, {0, 0, 0});
  Mesh cube(box(glm::vec3(1.0f)));
  auto red = solid({255, 0, 0, 255});
  auto green = solid({0, 255, 0, 255});
  auto blue = solid({0, 0, 255, 255});
  Material right("right", red.get());
  Material up("up", green.get());
  Material behind("behind", blue.get());
  addDrawn(world, "right of the camera", &cube, &right, {3, 0, 10});
  addDrawn(world, "above the camera", &cube, &up, {0, 3, 10});
  addDrawn(world, "behind the camera", &cube, &behind, {0, 0, -10});
  const Screenshot s = frame();
  const glm::ivec2 px = size();
  const glm::vec3 r = renderer_->cameraView().worldToScreen({3, 0, 10});
  const glm::vec3 u = renderer_->cameraView().worldToScreen({0, 3, 10});
  // At depth 10 the view reaches about 6.22 sideways and 4.66 up. In the 160 × 120 window the red
  // cube is thus near x = 80 × (1 + 3 / 6.22) ≈ 119 and the green one near y = 60 × (1 - 3 / 4.66)
  // ≈ 21. The loose bounds catch a flipped axis before exact pixels are compared.
  EXPECT_GT(r.x, px.x * 0.6f);
  EXPECT_LT(u.y, px.y * 0.4f);
  EXPECT_EQ(s.pixel(int(r.x), int(r.y)), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(s.pixel(int(u.x), int(u.y)), glm::u8vec4(0, 255, 0, 255));
  EXPECT_EQ(centre(s), glm::u8vec4(0, 0, 0, 255)) << "nothing behind the camera shows";
}

TEST_F(RenderPixels, OnlyTheFrontsOfSolidSurfacesAreDrawn) {
  addCamera(world, {0, 0, 0});
  auto red = solid({255, 0, 0, 255});
  Material m("m", red.get());
  Mesh towards(wallTowardsCamera(1));
  Mesh away(quadFacing({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1, "away"));
  addDrawn(world, "facing the camera", &towards, &m, {-2, 0, 10});
  addDrawn(world, "facing away", &away, &m, {2, 0, 10});
  GameObject& mirrored = addDrawn(world, "mirrored, facing the camera", &towards, &m, {0, 2, 10})
                             .renderer->gameObject();
  // Mirroring reverses the order of the corners on screen, so the renderer has to reverse its
  // notion of the front for this object. Otherwise the wall would vanish although it still faces
  // the camera.
  mirrored.transform().setLocalScale({-1, 1, 1});
  const Screenshot s = frame();
  auto at = [&](glm::vec3 p) {
    const glm::vec3 q = renderer_->cameraView().worldToScreen(p);
    return s.pixel(int(q.x), int(q.y));
  };
  EXPECT_EQ(at({-2, 0, 10}), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(at({2, 0, 10}), glm::u8vec4(0, 0, 0, 255));
  EXPECT_EQ(at({0, 2, 10}), glm::u8vec4(255, 0, 0, 255));
}

TEST_F(RenderPixels, KitTexturesDressSharedMaterialsAndAKeepersOwnCopy) {
  addCamera(world, {0, 0, 0});
  Mesh cube(box(glm::vec3(0.5f)));
  auto spain = solid({200, 0, 0, 255}, "uniform_spain");
  auto brazil = solid({250, 220, 0, 255}, "uniform_brazil");
  Material team("team");
  Material keeper("keeper");
  const glm::vec3 players[] = {{-2, 0, 10}, {0, 0, 10}};
  for (glm::vec3 p : players) addDrawn(world, "player", &cube, &team, p);
  Drawn gk = addDrawn(world, "goalkeeper", &cube, &keeper, {2, 0, 10});
  team.mainTexture = spain.get();
  // Two materials holding the same image: the draw call is shared by texture, which is why a
  // single call is expected below.
  keeper.mainTexture = spain.get();

  auto at = [&](const Screenshot& s, glm::vec3 p) {
    const glm::vec3 q = renderer_->cameraView().worldToScreen(p);
    return s.pixel(int(q.x), int(q.y));
  };
  Screenshot s = frame();
  for (glm::vec3 p : players) EXPECT_EQ(at(s, p), glm::u8vec4(200, 0, 0, 255));
  EXPECT_EQ(at(s, {2, 0, 10}), glm::u8vec4(200, 0, 0, 255));
  EXPECT_EQ(renderer_->lastFrame().drawCalls, 1u) << "one texture, one mesh: one call";

  // Changing the shared material redresses both players in the next frame without touching their
  // renderers, while the goalkeeper's own material keeps the first kit.
  team.mainTexture = brazil.get();
  gk.renderer->material = &keeper;
  s = frame();
  for (glm::vec3 p : players) EXPECT_EQ(at(s, p), glm::u8vec4(250, 220, 0, 255));
  EXPECT_EQ(at(s, {2, 0, 10}), glm::u8vec4(200, 0, 0, 255));

  team.mainTexture = nullptr;  // a missing kit leaves the material's colour
  team.colour = {0, 0, 1, 1};
  s = frame();
  EXPECT_EQ(at(s, players[0]), glm::u8vec4(0, 0, 255, 255));
  // Three frames were drawn but only two images exist. The frame without a kit must not add to the
  // count either.
  EXPECT_EQ(renderer_->textures().uploads(), 2u) << "each image is sent once";
}

TEST_F(RenderPixels, TheSunLightsSurfacesThatFaceIt) {
  addCamera(world, {0, 0, 0});
  renderer_->settings.ambient = glm::vec3(0.25f);
  renderer_->settings.sunColour = glm::vec3(0.5f);
  // The direction is the way the light travels. A wall whose normal is -z therefore receives it in
  // full: 0.25 + 0.5 = 0.75 of the texture's white.
  renderer_->settings.sunDirection = {0, 0, 1};  // shining along the view onto the walls
  auto white = solid({255, 255, 255, 255});
  Material m("m", white.get());
  Mesh towards(wallTowardsCamera(1));
  Mesh edgeOn(quadFacing({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, "edge on"));
  addDrawn(world, "lit", &towards, &m, {-2, 0, 10});
  GameObject& side =
      addDrawn(world, "lit from the side", &edgeOn, &m, {2, 0, 10}).renderer->gameObject();
  // The normal starts as +x, and a turn of 60° takes it to (0.5, 0, -0.87). Against the direction
  // to the sun, (0, 0, -1), that gives cos 30° ≈ 0.87, so the expected level is 0.25 + 0.43 =
  // 0.68.
  side.transform().setLocalEulerAngles({0, 60, 0});  // turned until it faces 30° off the sun
  const Screenshot s = frame();
  auto at = [&](glm::vec3 p) {
    const glm::vec3 q = renderer_->cameraView().worldToScreen(p);
    return s.pixel(int(q.x), int(q.y));
  };
  EXPECT_NEAR(at({-2, 0, 10}).x, 0.75f * 255, 2);
  EXPECT_NEAR(at({2, 0, 10}).x, (0.25f + 0.5f * std::cos(glm::radians(30.0f))) * 255, 3);

  // The sky glows in its own colour whatever the light.
  GameObject& sky = addDrawn(world, "sky", &towards, &m, {0, 3, 10}).renderer->gameObject();
  // The same wall under the same sun would show 0.75 of white without this component; with it the
  // texture comes through at full strength.
  sky.addComponent<Unlit>();
  const Screenshot lit = frame();
  const glm::vec3 q = renderer_->cameraView().worldToScreen({0, 3, 10});
  EXPECT_EQ(lit.pixel(int(q.x), int(q.y)), glm::u8vec4(255, 255, 255, 255));
}

TEST_F(RenderPixels, SkinnedMeshesStandWhereTheirBonesAre) {
  addCamera(world, {0, 0, 0});
  // The head is bound 1 unit up, so its inverse bind lowers the upper square to be centred on the
  // joint. Wherever the head object goes, that square is drawn around it.
  Skeleton skeleton("rig", {"Hips", "Head"},
                    {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), {0, -1, 0})}, {-1, 0});
  // Two small squares: the lower bound to the hips, the upper (bound 1 unit up) to the head.
  MeshData d = wallTowardsCamera(0.3f);
  MeshData upper = wallTowardsCamera(0.3f);
  for (auto& p : upper.positions) p.y += 1.0f;
  d.joints.assign(4, glm::uvec4(0));
  d.weights.assign(4, glm::vec4(1, 0, 0, 0));
  for (size_t i = 0; i < 4; ++i) {
    d.positions.push_back(upper.positions[i]);
    d.normals.push_back(upper.normals[i]);
    d.uvs.push_back(upper.uvs[i]);
    d.joints.emplace_back(1, 0, 0, 0);
    d.weights.emplace_back(1, 0, 0, 0);
  }
  // The second square's corners follow the first four, so its triangles repeat the quad pattern
  // shifted by 4.
  for (uint32_t i : {4u, 5u, 6u, 4u, 6u, 7u}) d.indices.push_back(i);
  Mesh body(d, &skeleton);
  auto red = solid({255, 0, 0, 255});
  Material kit("kit", red.get());

  GameObject& player = world.createObject("player");
  player.transform().setPosition({0, -1, 10});
  GameObject& rig = world.createObject("Armature", &player);
  GameObject& hips = world.createObject("Hips", &rig);
  GameObject& head = world.createObject("Head", &hips);
  head.transform().setLocalPosition({0, 1, 0});
  Drawn mesh = addDrawn(world, "Body", &body, &kit, {0, 0, 0}, &player);
  // The bones hang beside the "Body" object and not below it, so the place to search for them has
  // to be given. In the draw list tests the bones are children of the rendered object and no root
  // is set.
  mesh.renderer->rootBone = &rig.transform();

  auto lit = [&](const Screenshot& s, glm::vec3 p) {
    const glm::vec3 q = renderer_->cameraView().worldToScreen(p);
    return s.pixel(int(q.x), int(q.y)) == glm::u8vec4(255, 0, 0, 255);
  };
  Screenshot s = frame();
  EXPECT_TRUE(lit(s, {0, -1, 10}));
  EXPECT_TRUE(lit(s, {0, 0, 10}));

  // The animation moves the head 2 units to the right; the upper square goes with it.
  head.transform().setLocalPosition({2, 1, 0});
  // The hips follow the player to (-1, -1, 10), and the head lands at (-1 + 2, -1 + 1, 10) = (1,
  // 0, 10). The spot directly above the hips must now be empty.
  player.transform().setPosition({-1, -1, 10});
  s = frame();
  EXPECT_TRUE(lit(s, {-1, -1, 10}));
  EXPECT_FALSE(lit(s, {-1, 0, 10}));
  EXPECT_TRUE(lit(s, {1, 0, 10}));
}

TEST_F(RenderPixels, ADeformedNetIsSentAgainOnlyWhenItChanges) {
  addCamera(world, {0, 0, 0});
  Mesh net(wallTowardsCamera(1));
  auto white = solid({255, 255, 255, 255});
  Material m("net", white.get());
  addDrawn(world, "net", &net, &m, {0, 0, 10});
  Screenshot s = frame();
  EXPECT_EQ(centre(s), glm::u8vec4(255, 255, 255, 255));
  frame();
  // Refreshes count changed vertices sent again, as distinct from the first upload. An unchanged
  // mesh must not cause one however many frames pass.
  EXPECT_EQ(renderer_->meshes().refreshes(), 0u);

  std::vector<glm::vec3> pushed = net.vertices();
  // The net spans 1 unit to either side, so a shift of 3 puts it between x = 2 and x = 4 and
  // clears the centre of the picture.
  for (auto& p : pushed) p.x += 3.0f;  // the ball pushed the whole net aside
  net.setVertices(pushed);
  s = frame();
  EXPECT_EQ(centre(s), glm::u8vec4(0, 0, 0, 255));
  const glm::vec3 q = renderer_->cameraView().worldToScreen({3, 0, 10});
  EXPECT_EQ(s.pixel(int(q.x), int(q.y)), glm::u8vec4(255, 255, 255, 255));
  frame();
  frame();
  // Five frames and one change: one refresh of the existing buffers and no second upload.
  EXPECT_EQ(renderer_->meshes().refreshes(), 1u);
  EXPECT_EQ(renderer_->meshes().uploads(), 1u);
}

TEST_F(RenderPixels, ShadowsBlendOverThePitch) {
  addCamera(world, {0, 5, 0}, {90, 0, 0});  // looking straight down
  Mesh ground(quadFacing({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 20, "pitch"));
  Mesh patch(quadFacing({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 0.5f, "shadow"));
  auto grass = solid({0, 200, 0, 255});
  auto dark = solid({0, 0, 0, 128});
  Material pitch("pitch", grass.get());
  Material shadow("shadow", dark.get());
  // The shadow lies in the pitch's own plane; it must still show rather than fight it.
  addDrawn(world, "shadow", &patch, &shadow, {0, 0, 0});
  addDrawn(world, "pitch", &ground, &pitch, {0, 0, 0});
  const Screenshot s = frame();
  // The shadow is created before the pitch, but as a see-through surface it is drawn afterwards.
  // Black with alpha 128 leaves 1 - 128/255 of the grass, 200 × 0.498 ≈ 99.6. The corner pixel
  // checked next lies outside the small patch and stays pure grass.
  EXPECT_NEAR(centre(s).y, 200 * (1 - 128 / 255.0), 2);
  EXPECT_EQ(s.pixel(2, 2), glm::u8vec4(0, 200, 0, 255));
}

// A green pitch at height 0.5 seen from straight above, the sun slanting along +x, shadows at
// half strength: grass shows (0, 200, 0), shaded grass (0, 100, 0).
class SunShadows : public RenderPixels {
 protected:
  void SetUp() override {
    RenderPixels::SetUp();
    // A skip in the base SetUp returns from that function alone. Without this check the code below
    // would go on to use a renderer that was not installed.
    if (IsSkipped()) return;
    addCamera(world, {0, 10, 0}, {90, 0, 0});
    // The ground plane component sits on the raised pitch, so the shadows in these tests have to
    // fall at height 0.5 and not at zero.
    addDrawn(world, "pitch", &ground, &pitch, {0, 0.5f, 0})
        .renderer->gameObject()
        .addComponent<GroundPlane>();
    // Falling at 45°, the light moves a shadow 1 unit towards +x for each unit of height above the
    // ground.
    renderer_->settings.sunDirection = {1, -1, 0};
    renderer_->settings.shadowOpacity = 0.5f;
  }
  glm::u8vec4 at(const Screenshot& s, glm::vec3 p) const {
    const glm::vec3 q = renderer_->cameraView().worldToScreen(p);
    return s.pixel(int(q.x), int(q.y));
  }

  Mesh ground{quadFacing({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 20, "pitch")};
  std::unique_ptr<Texture> grass = solid({0, 200, 0, 255});
  std::unique_ptr<Texture> white = solid({255, 255, 255, 255});
  Material pitch{"pitch", grass.get()};
  Material paint{"paint", white.get()};
};

TEST_F(SunShadows, CastersThrowTheSunsShadowOnTheGroundDarkeningItOnce) {
  Mesh block(box(glm::vec3(0.5f)));
  // Two posts side by side; their shadows fall beside them and overlap.
  for (float x : {0.0f, 0.2f}) {
    addDrawn(world, "post", &block, &paint, {x, 2.5f, 0}).renderer->castShadow = true;
  }
  // A post spans 1.5 to 2.5 above the ground and 0.5 to either side, so its shadow runs from x =
  // -0.5 + 1.5 = 1 to 0.5 + 2.5 = 3, and the second post's from 1.2 to 3.2. At 1.1 there is one
  // shadow and at 2.0 there are two. Darkening twice would leave a green of 50 instead of 100.
  Screenshot s = frame();
  EXPECT_EQ(at(s, {1.1f, 0.5f, 0}), glm::u8vec4(0, 100, 0, 255)) << "one shadow";
  EXPECT_EQ(at(s, {2.0f, 0.5f, 0}), glm::u8vec4(0, 100, 0, 255)) << "two shadows, darkened once";
  EXPECT_EQ(at(s, {2.0f, 0.5f, 2.0f}), glm::u8vec4(0, 200, 0, 255)) << "beside the shadows";
  EXPECT_EQ(at(s, {0.1f, 0.5f, 0}), glm::u8vec4(255, 255, 255, 255)) << "the posts themselves";

  renderer_->settings.sunShadows = false;
  s = frame();
  EXPECT_EQ(at(s, {2.0f, 0.5f, 0}), glm::u8vec4(0, 200, 0, 255));
}

TEST_F(SunShadows, SkinnedPlayersAndTheirShadowsArePosedOnceAFrame) {
  Skeleton skeleton("rig", {"Hips"}, {glm::mat4(1.0f)}, {-1});
  MeshData d = box(glm::vec3(0.5f), "footballer");
  d.joints.assign(d.positions.size(), glm::uvec4(0));
  d.weights.assign(d.positions.size(), glm::vec4(1, 0, 0, 0));
  Mesh body(d, &skeleton);
  // Two players whose hips carry the whole body 2 above them: each shadow falls 1 to 3 beside
  // its player.
  std::vector<GameObject*> hips;
  // The shadows run from x = 1 to 3 and from -2.5 to -0.5. The spacing keeps them apart, so each
  // can be probed without the other covering for it.
  for (float x : {0.0f, -3.5f}) {
    Drawn p = addDrawn(world, "player", &body, &paint, {x, 0.5f, 0});
    p.renderer->castShadow = true;
    hips.push_back(&world.createObject("Hips", &p.renderer->gameObject()));
    hips.back()->transform().setLocalPosition({0, 2, 0});
  }
  const glm::u8vec4 shade(0, 100, 0, 255);
  const glm::u8vec4 grassOnly(0, 200, 0, 255);

  Screenshot s = frame();
  EXPECT_EQ(at(s, {0, 0.5f, 0}), glm::u8vec4(255, 255, 255, 255)) << "the first player";
  EXPECT_EQ(at(s, {2.0f, 0.5f, 0}), shade) << "his shadow";
  EXPECT_EQ(at(s, {-1.5f, 0.5f, 0}), shade) << "the second player's shadow, the same call";
  const Renderer::FrameStats& stats = renderer_->lastFrame();
  // The vertices are posed once and reused for the body and its shadow. Posing them again for the
  // shadow pass would double this number.
  EXPECT_EQ(stats.posedVertices, 2 * body.vertexCount()) << "each copy posed once";
  EXPECT_EQ(stats.skinningCalls, 1u);
  EXPECT_EQ(stats.drawCalls, 4u) << "the pitch, two players, one call for both shadows";

  // The first player's hips move 2 towards +z: body and shadow go with them.
  hips[0]->transform().setLocalPosition({0, 2, 2});
  // Only the first player's bone moved, so his old shadow spot must return to grass while the
  // second player's stays shaded. That rules out a stale pose and a pose shared between the
  // copies.
  s = frame();
  EXPECT_EQ(at(s, {0, 0.5f, 2}), glm::u8vec4(255, 255, 255, 255));
  EXPECT_EQ(at(s, {2.0f, 0.5f, 2}), shade);
  EXPECT_EQ(at(s, {2.0f, 0.5f, 0}), grassOnly);
  EXPECT_EQ(at(s, {-1.5f, 0.5f, 0}), shade);
}

TEST_F(RenderPixels, RunsOfAModelThatTheMaterialDoesNotDressKeepTheModelsColours) {
  // A pitch as the stadium model has it: grass in its first material, the lines in a second.
  const test_support::TempFolder folder("nutmeg_pitch");
  const std::filesystem::path& root = folder.path;
  testing_gltf::GltfWriter w;
  const int grassPos = w.floats({-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10}, "VEC3");
  // The strip is 1 unit wide and lies 0.01 above the grass, so it wins the depth test instead of
  // sharing a plane with it.
  const int linePos =
      w.floats({-0.5f, 0.01f, -10, 0.5f, 0.01f, -10, 0.5f, 0.01f, 10, -0.5f, 0.01f, 10}, "VEC3");
  const int up = w.floats({0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}, "VEC3");
  const int uv = w.floats({0, 0, 1, 0, 1, 1, 0, 1}, "VEC2");
  const int quad = w.ushorts({0, 3, 2, 0, 2, 1}, "SCALAR");
  w.doc["materials"] = {
      {{"name", "grass"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 1}}}}},
      {{"name", "lines"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.6, 0.4, 1}}}}}};
  w.doc["meshes"] = {
      {{"name", "Pitch"},
       {"primitives",
        {{{"attributes", {{"POSITION", grassPos}, {"NORMAL", up}, {"TEXCOORD_0", uv}}},
          {"indices", quad},
          {"material", 0}},
         {{"attributes", {{"POSITION", linePos}, {"NORMAL", up}, {"TEXCOORD_0", uv}}},
          {"indices", quad},
          {"material", 1}}}}}};
  w.doc["nodes"] = {{{"name", "Pitch"}, {"mesh", 0}}};
  w.doc["scenes"] = {{{"nodes", {0}}}};
  w.save(root / "models" / "pitch.gltf");
  Resources& res = Resources::install(world, root);
  // One mesh with two runs of indices, one for each material in the model. The path is relative to
  // the installed root and has no file extension.
  Mesh* pitchMesh = res.load<Mesh>("models/pitch");
  ASSERT_NE(pitchMesh, nullptr);

  // From 8 units up the view reaches about 5 to either side, so the picture shows the strip in the
  // middle and grass out to both edges.
  addCamera(world, {0, 8, 0}, {90, 0, 0});
  auto grass = solid({0, 200, 0, 255});
  Material pitch("grass", grass.get());
  addDrawn(world, "pitch", pitchMesh, &pitch, {0, 0, 0});
  const Screenshot s = frame();
  // The scene's material replaces the model's first one, and the second keeps its own factor: 0.8,
  // 0.6 and 0.4 times 255 are 204, 153 and 102. The two runs differ in colour and texture, hence
  // two draw calls.
  EXPECT_EQ(centre(s), glm::u8vec4(204, 153, 102, 255)) << "the line, in the model's colour";
  EXPECT_EQ(s.pixel(3, s.height / 2), glm::u8vec4(0, 200, 0, 255))
      << "the grass, in the kit of the pitch";
  EXPECT_EQ(renderer_->lastFrame().drawCalls, 2u);
}

TEST_F(RenderPixels, ScreenshotsRoundTripThroughPngAndBadPathsSayWhichFile) {
  addCamera(world, {0, 0, 0});
  Mesh wall(wallTowardsCamera(50));
  auto tex = solid({10, 120, 230, 255});
  Material m("m", tex.get());
  addDrawn(world, "wall", &wall, &m, {0, 0, 10});
  const Screenshot s = frame();
  const test_support::TempFolder dir("nutmeg_shot");
  // The "nested" folder is not created here, so writing the file has to create the missing folder
  // too.
  const auto file = dir.path / "nested" / "frame.png";
  s.writePng(file);
  const Screenshot back = Screenshot::readPng(file);
  EXPECT_EQ(back.width, size().x);
  EXPECT_EQ(back.height, size().y);
  EXPECT_EQ(back.pixel(3, 4), glm::u8vec4(10, 120, 230, 255));

  // Folders cannot be created under /proc even by an administrator, so the write fails whoever
  // runs the test. The message must contain the full path so that the user can tell which file was
  // meant.
  const std::filesystem::path bad = "/proc/nutmeg-cannot-write-here/frame.png";
  try {
    s.writePng(bad);
    FAIL() << "wrote into /proc";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
  }
}

}  // namespace
