/*
 * Turns the skins and meshes of a parsed glTF model into Skeleton and Mesh objects, reading
 * numbers through GltfDocument and reporting bad data through its `fail`. Skeletons keep the order
 * of the model's skins, so a node's skin number also picks the skeleton. A mesh gathers its
 * triangle primitives into one MeshData, where vertex arrays grow in step and indices are shifted
 * to match. Skinned meshes ask Resources for the file's skeletons, so the Resources passed in must
 * be able to load Skeleton from that file.
 */
#include "engine/resources/gltf_model_reader.hpp"

#include <spdlog/spdlog.h>

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "engine/resources/gltf_document.hpp"
#include "engine/resources/resources.hpp"

namespace engine {

namespace {

// Rewrites strips and fans as a plain triangle list; a list passes through untouched, even when
// its length is not a multiple of 3, so the caller checks that. Strips and fans with fewer than
// three indices give an empty list.
std::vector<uint32_t> triangleList(const std::vector<uint32_t>& idx, int mode) {
  if (mode == TINYGLTF_MODE_TRIANGLES) return idx;
  std::vector<uint32_t> out;
  for (size_t i = 2; i < idx.size(); ++i) {
    if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      // Every other strip triangle is flipped so that all keep the same winding.
      if (i % 2 == 0) {
        // Strip 0,1,2,3 gives (0,1,2) here at i = 2, then (2,1,3) from the flipped branch at i =
        // 3.
        out.insert(out.end(), {idx[i - 2], idx[i - 1], idx[i]});
      } else {
        out.insert(out.end(), {idx[i - 1], idx[i - 2], idx[i]});
      }
    } else {
      // A fan shares its first vertex: 0,1,2,3 gives (0,1,2) and (0,2,3).
      out.insert(out.end(), {idx[0], idx[i - 1], idx[i]});
    }
  }
  return out;
}

// Fills in normals for the vertices from `first` on by summing face normals at their corners.
// `tris` must already hold indices into the whole of `pos`; as they then point at or past `first`,
// normals of earlier primitives stay as they were. Only corners that share an index are smoothed
// together, so vertices duplicated at a seam keep a hard edge.
void smoothNormals(const std::vector<glm::vec3>& pos, const std::vector<uint32_t>& tris,
                   size_t first, std::vector<glm::vec3>& normals) {
  // Only the newly added entries become zero, which the sums below rely on; existing ones keep
  // their values.
  normals.resize(pos.size(), glm::vec3(0.0f));
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    const glm::vec3 a = pos[tris[t]];
    const glm::vec3 b = pos[tris[t + 1]];
    const glm::vec3 c = pos[tris[t + 2]];
    const glm::vec3 n = glm::cross(b - a, c - a);  // length weighs by area
    for (size_t k = 0; k < 3; ++k) normals[tris[t + k]] += n;
  }
  for (size_t i = first; i < normals.size(); ++i) {
    const float len = glm::length(normals[i]);
    // A vertex used by no triangle, or only by triangles without area, has a sum near zero;
    // dividing by that length would give NaN, so it points up instead.
    normals[i] = len > 1e-12f ? normals[i] / len : glm::vec3(0, 1, 0);
  }
}

// -1 stands for an absent attribute, which callers tell apart by testing for >= 0.
int attribute(const tinygltf::Primitive& p, const char* name) {
  auto it = p.attributes.find(name);
  return it == p.attributes.end() ? -1 : it->second;
}

}  // namespace

std::vector<std::unique_ptr<Skeleton>> readGltfSkeletons(const GltfDocument& doc) {
  const auto& model = doc.model();
  std::vector<std::unique_ptr<Skeleton>> out;
  for (size_t s = 0; s < model.skins.size(); ++s) {
    const auto& skin = model.skins[s];
    const std::string field = "skins[" + std::to_string(s) + "]";
    std::vector<std::string> names;
    for (int j : skin.joints) {
      if (j < 0 || static_cast<size_t>(j) >= model.nodes.size()) {
        doc.fail(field + ".joints", "names node " + std::to_string(j) + ", which does not exist");
      }
      names.push_back(doc.nodeName(j));
    }
    // Parents are positions in `skin.joints`, not node numbers. With joints [4, 7] and node 7
    // under node 5 under node 4, the result is [-1, 0]: the walk from 7 passes over 5, which is no
    // joint, and stops at 4.
    std::vector<int> parents(skin.joints.size(), -1);
    for (size_t j = 0; j < skin.joints.size(); ++j) {
      // The nearest ancestor that is itself a joint; other nodes may sit in between.
      for (int up = doc.parentOf(skin.joints[j]); up >= 0 && parents[j] < 0;
           up = doc.parentOf(up)) {
        for (size_t k = 0; k < skin.joints.size(); ++k) {
          if (skin.joints[k] == up) parents[j] = static_cast<int>(k);
        }
      }
    }
    // Identity matrices remain when the skin names no inverse bind matrices.
    std::vector<glm::mat4> inverseBind(skin.joints.size(), glm::mat4(1.0f));
    if (skin.inverseBindMatrices >= 0) {
      const auto m = doc.readFloats(skin.inverseBindMatrices, field + ".inverseBindMatrices", 16);
      if (m.size() / 16 != skin.joints.size()) {
        doc.fail(field + ".inverseBindMatrices", std::to_string(m.size() / 16) + " matrices for " +
                                                     std::to_string(skin.joints.size()) +
                                                     " joints");
      }
      // glTF stores matrices column by column, as glm does, so the 16 floats are taken over
      // without transposing.
      for (size_t j = 0; j < inverseBind.size(); ++j)
        inverseBind[j] = glm::make_mat4(m.data() + j * 16);
    }
    const std::string name = skin.name.empty() ? "skin" + std::to_string(s) : skin.name;
    out.push_back(std::make_unique<Skeleton>(name, std::move(names), std::move(inverseBind),
                                             std::move(parents)));
  }
  return out;
}

std::vector<std::unique_ptr<Mesh>> readGltfMeshes(const GltfDocument& doc, Resources& resources) {
  const auto& model = doc.model();
  std::vector<std::unique_ptr<Mesh>> out;
  for (size_t m = 0; m < model.meshes.size(); ++m) {
    const auto& mesh = model.meshes[m];
    const std::string meshField = "meshes[" + std::to_string(m) + "]";

    // The first node that shows this mesh with a skin decides the skeleton. It is taken from
    // Resources because Mesh keeps a bare pointer: skeletons read locally would be destroyed on
    // return and leave it dangling.
    const Skeleton* skeleton = nullptr;
    for (const auto& node : model.nodes) {
      if (node.mesh == static_cast<int>(m) && node.skin >= 0) {
        const auto skeletons = resources.assetsOfFile<Skeleton>(doc.file());
        if (static_cast<size_t>(node.skin) >= skeletons.size()) {
          doc.fail("nodes", "a node showing " + meshField + " names skin " +
                                std::to_string(node.skin) + ", which does not exist");
        }
        skeleton = skeletons[static_cast<size_t>(node.skin)];
        break;
      }
    }

    MeshData data;
    // An unnamed mesh takes the document's name, with its number added when the model has several,
    // so the second one ends in "_1".
    data.name = !mesh.name.empty()         ? mesh.name
                : model.meshes.size() == 1 ? doc.name()
                                           : doc.name() + "_" + std::to_string(m);
    bool anyUv = false;
    bool anySkin = false;
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
      const auto& prim = mesh.primitives[p];
      const std::string field = meshField + ".primitives[" + std::to_string(p) + "]";
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
          prim.mode != TINYGLTF_MODE_TRIANGLE_FAN) {
        spdlog::warn("{}: {}: points and lines are not drawn as a mesh; skipped",
                     doc.file().generic_string(), field);
        // Skipping happens before anything is appended, so the vertex arrays stay aligned. Submesh
        // numbers can therefore differ from primitive numbers.
        continue;
      }
      const int posAccessor = attribute(prim, "POSITION");
      if (posAccessor < 0) doc.fail(field + ".attributes", "has no POSITION");
      const auto pos = doc.readFloats(posAccessor, field + ".POSITION", 3);
      const size_t count = pos.size() / 3;
      // Where this primitive's vertices begin in the merged arrays; its indices are shifted by
      // this amount.
      const size_t first = data.positions.size();
      for (size_t i = 0; i < count; ++i)
        data.positions.emplace_back(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);

      std::vector<uint32_t> idx;
      if (prim.indices >= 0) {
        idx = doc.readUints(prim.indices, field + ".indices", 1);
      } else {
        // Without an index accessor the vertices are used in stored order, 0 to count - 1.
        idx.resize(count);
        for (size_t i = 0; i < count; ++i) idx[i] = static_cast<uint32_t>(i);
      }
      // The range check must come before the shift, since the file's indices count from the
      // primitive's own first vertex. With 24 vertices already merged, index 3 becomes 27.
      for (uint32_t& i : idx) {
        if (i >= count)
          doc.fail(field + ".indices", "index " + std::to_string(i) + " past the " +
                                           std::to_string(count) + " vertices");
        i += static_cast<uint32_t>(first);
      }
      const auto tris = triangleList(idx, prim.mode);
      // Only a plain triangle list can fail here, as strips and fans are expanded in whole
      // triples.
      if (tris.size() % 3 != 0) {
        doc.fail(field + ".indices",
                 std::to_string(tris.size()) + " indices do not make whole triangles");
      }

      if (const int a = attribute(prim, "NORMAL"); a >= 0) {
        const auto nrm = doc.readFloats(a, field + ".NORMAL", 3);
        if (nrm.size() != pos.size()) doc.fail(field + ".NORMAL", "count differs from POSITION");
        for (size_t i = 0; i < count; ++i)
          data.normals.emplace_back(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]);
      } else {
        smoothNormals(data.positions, tris, first, data.normals);
      }
      if (const int a = attribute(prim, "TEXCOORD_0"); a >= 0) {
        const auto uv = doc.readFloats(a, field + ".TEXCOORD_0", 2);
        if (uv.size() / 2 != count) doc.fail(field + ".TEXCOORD_0", "count differs from POSITION");
        for (size_t i = 0; i < count; ++i) data.uvs.emplace_back(uv[i * 2], uv[i * 2 + 1]);
        anyUv = true;
      } else {
        // Primitives without UVs are padded with zeros, so that a later primitive's UVs still line
        // up with its positions.
        data.uvs.resize(data.positions.size(), glm::vec2(0.0f));
      }
      const int ja = attribute(prim, "JOINTS_0");
      const int wa = attribute(prim, "WEIGHTS_0");
      if ((ja >= 0) != (wa >= 0))
        doc.fail(field + ".attributes", "JOINTS_0 and WEIGHTS_0 must come together");
      if (ja >= 0) {
        const auto j = doc.readUints(ja, field + ".JOINTS_0", 4);
        const auto w = doc.readFloats(wa, field + ".WEIGHTS_0", 4);
        if (j.size() / 4 != count || w.size() / 4 != count)
          doc.fail(field + ".JOINTS_0", "count differs from POSITION");
        for (size_t i = 0; i < count; ++i) {
          const glm::uvec4 joint(j[i * 4], j[i * 4 + 1], j[i * 4 + 2], j[i * 4 + 3]);
          // All four joint numbers are checked, even those with zero weight. Without a skeleton
          // there is no joint count to check against.
          if (skeleton != nullptr) {
            for (int k = 0; k < 4; ++k) {
              if (joint[k] >= skeleton->jointNames().size()) {
                doc.fail(field + ".JOINTS_0",
                         "joint " + std::to_string(joint[k]) + " past the skin's " +
                             std::to_string(skeleton->jointNames().size()) + " joints");
              }
            }
          }
          data.joints.push_back(joint);
          data.weights.emplace_back(w[i * 4], w[i * 4 + 1], w[i * 4 + 2], w[i * 4 + 3]);
        }
        anySkin = true;
      } else {
        // Unskinned primitives get zero joints and weights as padding, keeping these arrays as
        // long as the positions.
        data.joints.resize(data.positions.size(), glm::uvec4(0));
        data.weights.resize(data.positions.size(), glm::vec4(0.0f));
      }

      // White stays when the primitive has no material or names one the model does not hold.
      glm::vec4 colour(1.0f);
      if (prim.material >= 0 && static_cast<size_t>(prim.material) < model.materials.size()) {
        const auto& factor = model.materials[static_cast<size_t>(prim.material)]
                                 .pbrMetallicRoughness.baseColorFactor;
        if (factor.size() == 4) colour = glm::vec4(factor[0], factor[1], factor[2], factor[3]);
      }
      // The run's start is the index count so far, so it must be recorded before the append below.
      // After 36 indices, a primitive with 6 gets firstIndex 36 and indexCount 6.
      data.submeshes.push_back(SubMesh{static_cast<uint32_t>(data.indices.size()),
                                       static_cast<uint32_t>(tris.size()), prim.material, colour});
      data.indices.insert(data.indices.end(), tris.begin(), tris.end());
    }
    // If no primitive supplied the data, the arrays hold nothing but padding; emptying them tells
    // Mesh that the attribute is absent.
    if (!anyUv) data.uvs.clear();
    if (!anySkin) {
      data.joints.clear();
      data.weights.clear();
    }
    // Mesh checks the arrays once more and knows only its own name; rethrowing through the
    // document adds the file and the mesh's place in it.
    try {
      out.push_back(std::make_unique<Mesh>(std::move(data), skeleton));
    } catch (const std::invalid_argument& e) {
      doc.fail(meshField, e.what());
    }
  }
  return out;
}

}  // namespace engine
