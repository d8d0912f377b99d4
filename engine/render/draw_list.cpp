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
#include "engine/resources/material.hpp"
#include "engine/resources/mesh.hpp"
#include "engine/resources/skeleton.hpp"
#include "engine/resources/texture.hpp"

namespace engine {

namespace {

using Planes = std::array<glm::vec4, 6>;

Planes frustumPlanes(const glm::mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  Planes p{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (auto& plane : p) {
    const float len = glm::length(glm::vec3(plane));
    if (len > 0.0f) plane /= len;
  }
  return p;
}

bool outside(const Planes& planes, glm::vec3 centre, float radius) {
  for (const auto& p : planes) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
  }
  return false;
}

float largestScale(const glm::mat4& m) {
  return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])),
                             glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                             glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

bool sameCall(const DrawBatch& b, const Mesh* mesh, const Texture* texture, DrawPass pass,
              bool mirrored) {
  return b.firstJoint < 0 && b.mesh == mesh && b.texture == texture && b.pass == pass &&
         b.mirrored == mirrored;
}

}  // namespace

bool DrawList::translucent(const Texture& texture) {
  auto it = translucent_.find(&texture);
  if (it != translucent_.end()) return it->second;
  const auto& px = texture.pixels();
  bool seeThrough = false;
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
  b.centre = (lo + hi) * 0.5f;
  b.radius = 0.0f;
  b.horizontalRadius = 0.0f;
  for (const glm::vec3& p : v) {
    const glm::vec3 d = p - b.centre;
    b.radius = std::max(b.radius, glm::dot(d, d));
    b.horizontalRadius = std::max(b.horizontalRadius, d.x * d.x + d.z * d.z);
  }
  // A point-sized mesh still gets a radius, so the cache entry counts as filled.
  b.radius = std::max(std::sqrt(b.radius), 1e-4f);
  b.horizontalRadius = std::sqrt(b.horizontalRadius);
  return b;
}

void DrawList::build(const World& world, const CameraView& camera,
                     const BlobShadowSettings& blobs) {
  batches_.clear();
  instances_.clear();
  joints_.clear();
  opaque_.clear();
  transparent_.clear();
  culled_ = 0;
  const Planes planes = frustumPlanes(camera.viewProjection);

  for (MeshRenderer* renderer : world.findObjectsOfType<MeshRenderer>()) {
    if (!renderer->isActiveAndEnabled()) continue;
    const MeshFilter* filter = renderer->gameObject().getComponent<MeshFilter>();
    if (filter == nullptr || filter->mesh == nullptr || filter->mesh->indices().empty()) continue;
    Mesh* mesh = filter->mesh;
    const Material* material = renderer->material;
    const glm::vec4 colour =
        (material != nullptr ? material->colour : glm::vec4(1.0f)) * renderer->tint;
    if (colour.w <= 0.0f) continue;
    Texture* texture = material != nullptr ? material->mainTexture : nullptr;
    const bool seeThrough = colour.w < 0.999f || (texture != nullptr && translucent(*texture));
    const DrawPass pass = seeThrough ? DrawPass::Transparent : DrawPass::Opaque;
    const glm::mat4 model = renderer->transform().localToWorldMatrix();
    const Bounds& bounds = boundsOf(*mesh);

    // The blob is judged on its own: a caster out of sight (above the camera) may still shade
    // the ground in view.
    if (renderer->castShadow && blobs.quad != nullptr) {
      const glm::vec3 at = renderer->transform().position();
      const glm::vec3 scale = renderer->transform().lossyScale();
      const float diameter =
          std::max(bounds.horizontalRadius * std::max(std::abs(scale.x), std::abs(scale.z)) *
                       blobs.sizePerRadius,
                   1e-3f);
      const glm::vec3 ground(at.x, blobs.groundHeight, at.z);
      Item blob{
          blobs.quad, blobs.texture, DrawPass::Transparent, false, -1, 0, camera.depthOf(ground),
          0,          InstanceData{}};
      blob.instance.model =
          glm::scale(glm::translate(glm::mat4(1.0f), ground), glm::vec3(diameter, 1.0f, diameter));
      blob.instance.normal = glm::mat3(1.0f);
      blob.instance.colour = blobs.colour;
      if (!outside(planes, ground, diameter * 0.71f)) transparent_.push_back(blob);
    }
    Item item{mesh, texture, pass, false, -1, 0, 0.0f, 0, InstanceData{}};
    item.instance.colour = colour;
    const Skeleton* skeleton = mesh->skeleton();
    if (skeleton != nullptr && !mesh->joints().empty() && !skeleton->jointNames().empty()) {
      const Transform& root =
          renderer->rootBone != nullptr ? *renderer->rootBone : renderer->transform();
      item.firstJoint = static_cast<int32_t>(joints_.size());
      item.jointCount = static_cast<uint32_t>(skeleton->jointNames().size());
      skinPose_.compute(*skeleton, root, model, joints_);
      item.depth = camera.depthOf(root.position());
    } else {
      const glm::mat3 linear(model);
      const float det = glm::determinant(linear);
      if (std::abs(det) < 1e-12f) continue;
      const glm::vec3 centre = glm::vec3(model * glm::vec4(bounds.centre, 1.0f));
      if (outside(planes, centre, bounds.radius * largestScale(model))) {
        ++culled_;
        continue;
      }
      item.mirrored = det < 0.0f;
      item.instance.model = model;
      item.instance.normal = glm::inverseTranspose(linear);
      item.depth = camera.depthOf(centre);
    }
    (pass == DrawPass::Opaque ? opaque_ : transparent_).push_back(item);
  }

  // Opaque calls go in the order their mesh and texture first appear in the scene, so a frame's
  // picture does not hang on where things happen to sit in memory.
  groupOrder_.clear();
  for (Item& item : opaque_) {
    if (item.firstJoint >= 0) {
      item.group = std::numeric_limits<uint32_t>::max();
      continue;
    }
    const GroupKey key{item.mesh, item.texture, item.mirrored};
    auto it = std::find(groupOrder_.begin(), groupOrder_.end(), key);
    if (it == groupOrder_.end()) it = groupOrder_.insert(groupOrder_.end(), key);
    item.group = static_cast<uint32_t>(it - groupOrder_.begin());
  }
  std::stable_sort(opaque_.begin(), opaque_.end(),
                   [](const Item& a, const Item& b) { return a.group < b.group; });
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Item& a, const Item& b) { return a.depth > b.depth; });
  emit(opaque_);
  emit(transparent_);
}

void DrawList::emit(std::vector<Item>& items) {
  for (const Item& item : items) {
    const auto index = static_cast<uint32_t>(instances_.size());
    instances_.push_back(item.instance);
    if (item.firstJoint < 0 && !batches_.empty() &&
        sameCall(batches_.back(), item.mesh, item.texture, item.pass, item.mirrored)) {
      ++batches_.back().instanceCount;
      continue;
    }
    batches_.push_back(DrawBatch{item.mesh, item.texture, item.pass, item.mirrored, index, 1,
                                 item.firstJoint, item.jointCount});
  }
}

}  // namespace engine
