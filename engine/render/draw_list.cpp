/*
 * Turns the world's mesh renderers into one frame's ordered draw calls. build() empties the
 * previous frame's lists, poses or culls each renderer, and files what is left as items in an
 * opaque, a shadow and a transparent list. Skin slots are then regrouped by mesh, the lists are
 * sorted, and emit() merges equal neighbours into batches, so the sorting decides how much is
 * instanced. Mesh bounds and texture translucency are cached across frames by address; forget()
 * has to run when assets go away, or a new asset at an old address could match a stale entry.
 */
#include "engine/render/draw_list.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/unlit.hpp"
#include "engine/resources/material.hpp"
#include "engine/resources/mesh.hpp"
#include "engine/resources/skeleton.hpp"
#include "engine/resources/texture.hpp"

namespace engine {

namespace {

using Planes = std::array<glm::vec4, 6>;

// A point is in view when -w <= x <= w, and likewise for y and z, so each plane is the last row
// plus or minus another, with its normal pointing inward. glm indexes columns first, hence
// m[column][row].
Planes frustumPlanes(const glm::mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  Planes p{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (auto& plane : p) {
    // Unit normals make the plane distances scene units, which outside() compares with a radius.
    const float len = glm::length(glm::vec3(plane));
    if (len > 0.0f) plane /= len;
  }
  return p;
}

bool outside(const Planes& planes, glm::vec3 centre, float radius) {
  for (const auto& p : planes) {
    // Only a sphere wholly behind one plane is rejected. One just past a corner of the view may
    // pass, which costs a needless draw but loses nothing visible.
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
  }
  return false;
}

// The columns' lengths are the scales along the model's axes. Taking the largest keeps a bounding
// sphere big enough under uneven scaling.
float largestScale(const glm::mat4& m) {
  return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                             glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                             glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// A skinned batch never matches here; emit() joins those by slot number instead.
bool sameCall(const DrawBatch& b, const Mesh* mesh, const Texture* texture, DrawPass pass,
              bool mirrored, uint32_t firstIndex, uint32_t indexCount) {
  return b.firstSkin < 0 && b.mesh == mesh && b.texture == texture && b.pass == pass &&
         b.mirrored == mirrored && b.firstIndex == firstIndex && b.indexCount == indexCount;
}

}  // namespace

bool DrawList::translucent(const Texture& texture) {
  auto it = translucent_.find(&texture);
  if (it != translucent_.end()) return it->second;
  const auto& px = texture.pixels();
  bool seeThrough = false;
  // Pixels are four bytes with alpha last, so this reads bytes 3, 7, 11 and so on. A texture
  // without pixels counts as opaque.
  for (size_t i = 3; i < px.size(); i += 4) {
    if (px[i] != 255) {
      seeThrough = true;
      break;
    }
  }
  translucent_.emplace(&texture, seeThrough);
  return seeThrough;
}

void DrawList::forget() {
  bounds_.clear();
  translucent_.clear();
}

const DrawList::Bounds& DrawList::boundsOf(const Mesh& mesh) {
  // A mesh seen for the first time gets an entry with radius 0, which fails the check below and is
  // filled in.
  Bounds& b = bounds_[&mesh];
  if (b.revision == mesh.revision() && b.vertices == mesh.vertexCount() && b.radius > 0.0f)
    return b;
  b.revision = mesh.revision();
  b.vertices = mesh.vertexCount();
  const auto& v = mesh.vertices();
  glm::vec3 lo(0.0f);
  glm::vec3 hi(0.0f);
  if (!v.empty()) {
    lo = hi = v.front();
    for (const glm::vec3& p : v) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  // The centre comes from the bounding box but the radius from the farthest vertex, which is often
  // tighter: six points at distance 1 along the axes give 1, where the box's corner would give
  // 1.73.
  b.centre = (lo + hi) * 0.5f;
  b.radius = 0.0f;
  for (const glm::vec3& p : v) {
    const glm::vec3 d = p - b.centre;
    // Squared until the single root after the loop.
    b.radius = std::max(b.radius, glm::dot(d, d));
  }
  // A point-sized mesh still gets a radius, so the cache entry counts as filled.
  b.radius = std::max(std::sqrt(b.radius), 1e-4f);
  return b;
}

void DrawList::build(const World& world, const CameraView& camera, const ShadowSettings& shadows) {
  batches_.clear();
  instances_.clear();
  joints_.clear();
  skins_.clear();
  skinnedVertices_ = 0;
  opaque_.clear();
  shadows_.clear();
  transparent_.clear();
  culled_ = 0;
  groundHeight_ = shadows.groundHeight;
  const Planes planes = frustumPlanes(camera.viewProjection);
  const float sunLength = glm::length(shadows.sunDirection);
  const glm::vec3 sun =
      sunLength > 0.0f ? shadows.sunDirection / sunLength : glm::vec3(0.0f, -1.0f, 0.0f);
  // A sun near the horizon would stretch shadows across the whole pitch; below it, none fall.
  const bool shadowsFall = shadows.enabled && sun.y < -0.1f;
  // How far a shadow reaches sideways per unit of height above the ground.
  const float reach = shadowsFall ? std::sqrt(sun.x * sun.x + sun.z * sun.z) / -sun.y : 0.0f;

  for (MeshRenderer* renderer : world.findObjectsOfType<MeshRenderer>()) {
    if (!renderer->isActiveAndEnabled()) continue;
    const MeshFilter* filter = renderer->gameObject().getComponent<MeshFilter>();
    if (filter == nullptr || filter->mesh == nullptr || filter->mesh->indices().empty()) continue;
    Mesh* mesh = filter->mesh;
    collectParts(*renderer, *mesh);
    if (parts_.empty()) continue;
    const glm::mat4 model = renderer->transform().localToWorldMatrix();
    const bool casts = renderer->castShadow && shadowsFall;
    const bool unlit = renderer->gameObject().getComponent<Unlit>() != nullptr;
    const auto allIndices = static_cast<uint32_t>(mesh->indices().size());

    // What the renderer's parts have in common. It covers the whole index list with no texture,
    // which is also what a shadow needs, so a mesh of several parts casts through one item.
    Item base{mesh, nullptr, DrawPass::Opaque, false, -1, 0, allIndices, 0.0f, 0, InstanceData{}};
    bool visible = true;
    const Skeleton* skeleton = mesh->skeleton();
    if (skeleton != nullptr && !mesh->joints().empty() && !skeleton->jointNames().empty()) {
      // Bones can carry a skinned mesh anywhere, so it is never left out.
      const Transform& root =
          renderer->rootBone != nullptr ? *renderer->rootBone : renderer->transform();
      // Noted before compute() appends this renderer's matrices, as the slot's joint count is the
      // growth of joints_.
      const auto firstJoint = static_cast<uint32_t>(joints_.size());
      skinPose_.compute(*skeleton, root, model, joints_);
      base.firstSkin = static_cast<int32_t>(skins_.size());
      // The first vertex stays 0 until arrangeSkins() has settled the order of the slots.
      skins_.push_back(
          SkinSlot{mesh, firstJoint, static_cast<uint32_t>(joints_.size()) - firstJoint, 0});
      base.depth = camera.depthOf(root.position());
      if (casts) {
        Item shadow = base;
        shadow.pass = DrawPass::Shadow;
        shadows_.push_back(shadow);
      }
    } else {
      const glm::mat3 linear(model);
      const float det = glm::determinant(linear);
      // A model matrix squashed flat has no inverse to take the normals from, so the renderer is
      // skipped along with its shadow.
      if (std::abs(det) < 1e-12f) continue;
      const Bounds& bounds = boundsOf(*mesh);
      const glm::vec3 centre = glm::vec3(model * glm::vec4(bounds.centre, 1.0f));
      const float radius = bounds.radius * largestScale(model);
      base.mirrored = det < 0.0f;
      base.instance.model = model;
      // The shader reads a zero normal as "not lit".
      base.instance.normal = unlit ? glm::mat3(0.0f) : glm::inverseTranspose(linear);
      base.depth = camera.depthOf(centre);
      // A mesh wholly below the ground casts nothing onto it.
      if (casts && centre.y + radius > shadows.groundHeight) {
        // The shadow lies where the sunlight through the centre meets the ground, stretched by
        // the height it falls from; it is judged on its own, as it may be in view when its
        // caster (a ball high in the air) is not.
        const float height = std::max(centre.y - shadows.groundHeight, 0.0f);
        // With sun (0.6, -0.8, 0) and a centre 4 above the ground, the factor is 5 and the shadow
        // lands 3 to the side. reach is then 0.75, so the test below uses 1.75 times the radius.
        const glm::vec3 onGround = centre + sun * (height / -sun.y);
        if (outside(planes, onGround, radius * (1.0f + reach))) {
          ++culled_;
        } else {
          Item shadow = base;
          shadow.pass = DrawPass::Shadow;
          // With the flag cleared, mirrored and unmirrored copies of a mesh can share one shadow
          // call.
          shadow.mirrored = false;
          shadows_.push_back(shadow);
        }
      }
      if (outside(planes, centre, radius)) {
        ++culled_;
        visible = false;
      }
    }
    // Checked only now, after the shadow has been filed.
    if (!visible) continue;
    for (const Part& part : parts_) {
      Item item = base;
      item.texture = part.texture;
      item.firstIndex = part.firstIndex;
      item.indexCount = part.indexCount;
      item.instance.colour = part.colour;
      // The margin below 1 keeps a colour that is opaque but for rounding out of the sorted pass.
      const bool seeThrough =
          part.colour.w < 0.999f || (part.texture != nullptr && translucent(*part.texture));
      item.pass = seeThrough ? DrawPass::Transparent : DrawPass::Opaque;
      (seeThrough ? transparent_ : opaque_).push_back(item);
    }
  }

  // Has to come before the shadow sort below, which orders by the final slot numbers and not by
  // those given out during the loop.
  arrangeSkins();
  groupByFirstSight(opaque_);
  groupByFirstSight(shadows_);
  // The skinned shadows, last, in slot order: a run of one mesh's slots is one call.
  std::stable_sort(shadows_.begin(), shadows_.end(), [](const Item& a, const Item& b) {
    return a.group != b.group ? a.group < b.group : a.firstSkin < b.firstSkin;
  });
  // Depth is measured per renderer, so the parts of one mesh tie and the stable sort keeps them in
  // the order of their runs.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Item& a, const Item& b) { return a.depth > b.depth; });
  // Batches are drawn in the order they are emitted, so these three calls set the order of the
  // passes.
  emit(opaque_);
  emit(shadows_);
  emit(transparent_);
}

void DrawList::collectParts(const MeshRenderer& renderer, const Mesh& mesh) {
  parts_.clear();
  const Material* material = renderer.material;
  const glm::vec4 dressed =
      (material != nullptr ? material->colour : glm::vec4(1.0f)) * renderer.tint;
  Texture* texture = material != nullptr ? material->mainTexture : nullptr;
  const auto& runs = mesh.submeshes();
  if (runs.size() <= 1) {
    // A colour with no alpha would draw nothing. Leaving parts_ empty makes build() skip the
    // renderer, shadow included.
    if (dressed.w > 0.0f) {
      parts_.push_back(Part{0, static_cast<uint32_t>(mesh.indices().size()), texture, dressed});
    }
    return;
  }
  // The object's material dresses the runs made with the model's first material (the grass, the
  // crowd); the others keep the model's own colour (the lines, the concrete).
  for (const SubMesh& run : runs) {
    const bool own = run.material == runs.front().material;
    const glm::vec4 colour = own ? dressed : run.colour * renderer.tint;
    if (colour.w <= 0.0f || run.indexCount == 0) continue;
    parts_.push_back(Part{run.firstIndex, run.indexCount, own ? texture : nullptr, colour});
  }
}

void DrawList::groupByFirstSight(std::vector<Item>& items) {
  // Calls go in the order their mesh and texture first appear in the scene, so a frame's
  // picture does not hang on where things happen to sit in memory. Skinned meshes, one call
  // each, go last.
  groupOrder_.clear();
  for (Item& item : items) {
    if (item.firstSkin >= 0) {
      // The highest number sorts skinned items behind every rigid group.
      item.group = std::numeric_limits<uint32_t>::max();
      continue;
    }
    const GroupKey key{item.mesh, item.texture, item.mirrored, item.firstIndex};
    // A group's number is its key's place in the list of first sightings: meshes A, B, A get 0, 1,
    // 0 and are sorted to A, A, B.
    auto it = std::find(groupOrder_.begin(), groupOrder_.end(), key);
    if (it == groupOrder_.end()) it = groupOrder_.insert(groupOrder_.end(), key);
    item.group = static_cast<uint32_t>(it - groupOrder_.begin());
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.group < b.group; });
}

void DrawList::arrangeSkins() {
  if (skins_.empty()) return;
  skinMeshes_.clear();
  for (const SkinSlot& slot : skins_) {
    if (std::find(skinMeshes_.begin(), skinMeshes_.end(), slot.mesh) == skinMeshes_.end())
      skinMeshes_.push_back(slot.mesh);
  }
  skinScratch_.clear();
  // Maps each old slot number to its new one. Slots of meshes A, B, A become A, A, B, so the map
  // reads 0, 2, 1.
  skinOrder_.assign(skins_.size(), 0);
  for (const Mesh* mesh : skinMeshes_) {
    for (size_t i = 0; i < skins_.size(); ++i) {
      if (skins_[i].mesh != mesh) continue;
      skinOrder_[i] = static_cast<uint32_t>(skinScratch_.size());
      SkinSlot slot = skins_[i];
      // Vertex ranges follow each other in the new order: two copies of a 100-vertex mesh and one
      // of 50 start at 0, 100 and 200, with 250 in all.
      slot.firstVertex = skinnedVertices_;
      skinnedVertices_ += static_cast<uint32_t>(mesh->vertexCount());
      skinScratch_.push_back(slot);
    }
  }
  skins_.swap(skinScratch_);
  // The items still carry the slot numbers from before the regrouping and would otherwise draw
  // another renderer's vertices.
  for (std::vector<Item>* items : {&opaque_, &shadows_, &transparent_}) {
    for (Item& item : *items) {
      if (item.firstSkin >= 0)
        item.firstSkin = static_cast<int32_t>(skinOrder_[static_cast<size_t>(item.firstSkin)]);
    }
  }
}

void DrawList::emit(std::vector<Item>& items) {
  for (const Item& item : items) {
    if (!batches_.empty()) {
      DrawBatch& last = batches_.back();
      // Only the latest batch can grow, because a batch's instances must be contiguous in
      // instances_.
      if (item.firstSkin < 0 && sameCall(last, item.mesh, item.texture, item.pass, item.mirrored,
                                         item.firstIndex, item.indexCount)) {
        instances_.push_back(item.instance);
        ++last.instanceCount;
        continue;
      }
      // The next slot of the same mesh: its shadow is more of the same call.
      if (item.firstSkin >= 0 && item.pass == DrawPass::Shadow && last.pass == DrawPass::Shadow &&
          last.firstSkin >= 0 && last.mesh == item.mesh &&
          last.firstSkin + static_cast<int32_t>(last.skinCount) == item.firstSkin) {
        // No instance is added here: the whole run shares the one its first slot brought, and
        // skinCount alone tells how many copies are drawn.
        ++last.skinCount;
        continue;
      }
    }
    // A skinned item brings an instance too. Its model matrix stays the identity, since the posed
    // vertices are already in world space, but its colour is needed.
    const auto index = static_cast<uint32_t>(instances_.size());
    instances_.push_back(item.instance);
    batches_.push_back(DrawBatch{item.mesh, item.texture, item.pass, item.mirrored, index, 1,
                                 item.firstSkin, item.firstSkin >= 0 ? 1u : 0u, item.firstIndex,
                                 item.indexCount});
  }
}

}  // namespace engine
