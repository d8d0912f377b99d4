/*
 * Keeps GL buffers and vertex arrays for each mesh, keyed by the mesh's address. prepare uploads a
 * mesh on first use, later refreshes its positions when the revision changes, and leaves its
 * vertex array bound. bindPosed and bindPosedShadows build further arrays on first use that read
 * vertices from a shared posed buffer. The arrays all take per-instance data through
 * bindInstances, which acts on whichever array is bound, so the array must be bound first.
 * Attributes a mesh lacks fall back to the constants of setMissingAttributes.
 */
#include "engine/render/gpu_mesh_cache.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/shader_library.hpp"
#include "engine/resources/mesh.hpp"

namespace engine {

namespace {

// Leaves the new buffer bound to GL_ARRAY_BUFFER; the caller owns the name.
template <class T>
GLuint arrayBuffer(const std::vector<T>& values, GLenum usage) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(values.size() * sizeof(T)), values.data(),
               usage);
  return buffer;
}

// Records the buffer in the bound vertex array: glVertexAttribPointer captures whatever
// GL_ARRAY_BUFFER holds at the call. Stride 0 means tightly packed floats.
void floatAttribute(GLuint location, GLuint buffer, GLint components) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// Every vertex array reads the model matrix, normal matrix and colour per instance.
void enableInstanceAttributes(GLuint instanceBuffer) {
  // A matrix attribute takes one location per column, so the model matrix fills four and the
  // normal matrix three. Divisor 1 advances them once per instance instead of once per vertex.
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(attribute::kModel + i);
    glVertexAttribDivisor(attribute::kModel + i, 1);
  }
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(attribute::kNormalMatrix + i);
    glVertexAttribDivisor(attribute::kNormalMatrix + i, 1);
  }
  glEnableVertexAttribArray(attribute::kColour);
  glVertexAttribDivisor(attribute::kColour, 1);
  GpuMeshCache::bindInstances(instanceBuffer, 0);
}

// Shifts the attribute start so that index 0 fetches vertex firstVertex, which lets many posed
// meshes share one buffer with their own indices unchanged.
void pointAtPosed(GLuint posed, uint32_t firstVertex, bool normals) {
  glBindBuffer(GL_ARRAY_BUFFER, posed);
  const auto stride = static_cast<GLsizei>(sizeof(PosedVertex));
  // Widened to size_t before multiplying, so a large vertex number does not overflow 32 bits.
  const size_t base = size_t{firstVertex} * sizeof(PosedVertex);
  glVertexAttribPointer(attribute::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(PosedVertex, position)));
  if (normals) {
    glVertexAttribPointer(attribute::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(PosedVertex, normal)));
  }
}

}  // namespace

// Needs the GL context current. Zero marks an object that was never made, such as the UVs of a
// mesh without them or a posed array not yet used.
GpuMeshCache::~GpuMeshCache() {
  for (const auto& [mesh, e] : entries_) {
    const GLuint buffers[] = {e.positions, e.normals, e.uvs,          e.joints,
                              e.weights,   e.indices, e.copiedIndices};
    for (GLuint b : buffers) {
      if (b != 0) glDeleteBuffers(1, &b);
    }
    const GLuint arrays[] = {e.vertexArray, e.posedArray, e.posedShadowArray};
    for (GLuint a : arrays) {
      if (a != 0) glDeleteVertexArrays(1, &a);
    }
  }
}

// Both paths return with the mesh's plain vertex array bound. A changed revision replaces the
// positions alone; the other attributes and the indices stay as first uploaded.
GpuMeshCache::Entry& GpuMeshCache::prepare(Mesh& mesh, unsigned instanceBuffer) {
  auto it = entries_.find(&mesh);
  if (it == entries_.end()) return upload(mesh, instanceBuffer);
  Entry& e = it->second;
  glBindVertexArray(e.vertexArray);
  if (e.revision != mesh.revision()) {
    const auto& positions = mesh.vertices();
    // The buffer keeps its name, so the attribute pointers recorded in the vertex array remain
    // valid for the new store.
    glBindBuffer(GL_ARRAY_BUFFER, e.positions);
    // A fresh store each time lets the driver keep drawing last frame's vertices meanwhile.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(glm::vec3)),
                 positions.data(), GL_DYNAMIC_DRAW);
    e.revision = mesh.revision();
    e.dynamic = true;
    ++refreshes_;
  }
  return e;
}

GpuMeshCache::Entry& GpuMeshCache::upload(Mesh& mesh, unsigned instanceBuffer) {
  Entry e;
  e.revision = mesh.revision();
  glGenVertexArrays(1, &e.vertexArray);
  glBindVertexArray(e.vertexArray);

  e.positions = arrayBuffer(mesh.vertices(), GL_STATIC_DRAW);
  floatAttribute(attribute::kPosition, e.positions, 3);
  if (!mesh.normals().empty()) {
    e.normals = arrayBuffer(mesh.normals(), GL_STATIC_DRAW);
    floatAttribute(attribute::kNormal, e.normals, 3);
  } else {
    // With the array off, the shader reads the constant value set by setMissingAttributes.
    glDisableVertexAttribArray(attribute::kNormal);
  }
  if (!mesh.uvs().empty()) {
    e.uvs = arrayBuffer(mesh.uvs(), GL_STATIC_DRAW);
    floatAttribute(attribute::kUv, e.uvs, 2);
  } else {
    glDisableVertexAttribArray(attribute::kUv);
  }
  if (!mesh.joints().empty()) {
    e.joints = arrayBuffer(mesh.joints(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(attribute::kJoints);
    // The integer form keeps joint numbers as integers; glVertexAttribPointer would convert them
    // to floats.
    glVertexAttribIPointer(attribute::kJoints, 4, GL_UNSIGNED_INT, 0, nullptr);
    e.weights = arrayBuffer(mesh.weights(), GL_STATIC_DRAW);
    floatAttribute(attribute::kWeights, e.weights, 4);
  } else {
    glDisableVertexAttribArray(attribute::kJoints);
    glDisableVertexAttribArray(attribute::kWeights);
  }

  glGenBuffers(1, &e.indices);
  // The element buffer binding is part of the vertex array's state, so this must happen while
  // e.vertexArray is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indices);
  const auto& indices = mesh.indices();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  e.indexCount = static_cast<int>(indices.size());
  enableInstanceAttributes(instanceBuffer);

  ++uploads_;
  mesh.gpuHandle = e.vertexArray;
  return entries_.emplace(&mesh, e).first->second;
}

// Points the bound vertex array's instance attributes at element `first`, so that a draw's
// instance 0 reads that element. The divisors set by enableInstanceAttributes are left alone, so
// moving to another batch needs only this call.
void GpuMeshCache::bindInstances(unsigned instanceBuffer, size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  const size_t base = first * sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(attribute::kModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, model) +
                                                        i * sizeof(glm::vec4)));
  }
  for (GLuint i = 0; i < 3; ++i) {
    glVertexAttribPointer(attribute::kNormalMatrix + i, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, normal) +
                                                        i * sizeof(glm::vec3)));
  }
  glVertexAttribPointer(attribute::kColour, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(InstanceData, colour)));
}

// The array is built once and shares the mesh's UV and index buffers. Position and normal are only
// enabled then; their pointers are set on every call, because the posed buffer and first vertex
// can differ each time.
void GpuMeshCache::bindPosed(Entry& e, unsigned posed, uint32_t firstVertex,
                             unsigned instanceBuffer) {
  if (e.posedArray == 0) {
    glGenVertexArrays(1, &e.posedArray);
    glBindVertexArray(e.posedArray);
    glEnableVertexAttribArray(attribute::kPosition);
    glEnableVertexAttribArray(attribute::kNormal);
    if (e.uvs != 0) {
      floatAttribute(attribute::kUv, e.uvs, 2);
    } else {
      glDisableVertexAttribArray(attribute::kUv);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indices);
    enableInstanceAttributes(instanceBuffer);
  }
  glBindVertexArray(e.posedArray);
  pointAtPosed(posed, firstVertex, true);
}

// Lets one draw cover several posed copies of a mesh that lie one after another in the posed
// buffer, starting at firstVertex. The index list is repeated for each copy and kept until more
// copies are asked for.
void GpuMeshCache::bindPosedShadows(Entry& e, const Mesh& mesh, unsigned posed,
                                    uint32_t firstVertex, uint32_t copies,
                                    unsigned instanceBuffer) {
  if (e.posedShadowArray == 0) {
    glGenVertexArrays(1, &e.posedShadowArray);
    glBindVertexArray(e.posedShadowArray);
    // A flat shadow needs neither normals nor UVs: they keep their constant values.
    glEnableVertexAttribArray(attribute::kPosition);
    glGenBuffers(1, &e.copiedIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.copiedIndices);
    enableInstanceAttributes(instanceBuffer);
  }
  // Bound before any index upload, so that the element buffer binding below lands in this array
  // and not in another mesh's.
  glBindVertexArray(e.posedShadowArray);
  if (copies > e.copies) {
    // Room for twice as many as asked, so a growing crowd does not rebuild it every frame.
    const uint32_t room = std::max(copies, e.copies * 2);
    const auto& indices = mesh.indices();
    const auto vertices = static_cast<uint32_t>(mesh.vertexCount());
    std::vector<uint32_t> copied;
    copied.reserve(indices.size() * room);
    for (uint32_t copy = 0; copy < room; ++copy) {
      // Each copy's indices skip the vertices of the copies before it: in a mesh of 500 vertices,
      // index 7 of copy 2 becomes 1007.
      for (uint32_t i : indices) copied.push_back(i + copy * vertices);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.copiedIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(copied.size() * sizeof(uint32_t)),
                 copied.data(), GL_STATIC_DRAW);
    e.copies = room;
  }
  pointAtPosed(posed, firstVertex, false);
}

// These values are context state, not part of a vertex array, so one call serves all arrays in
// which the attribute is disabled. The defaults are a normal along +y, and full weight on joint 0.
void GpuMeshCache::setMissingAttributes() {
  glVertexAttrib3f(attribute::kNormal, 0.0f, 1.0f, 0.0f);
  glVertexAttrib2f(attribute::kUv, 0.0f, 0.0f);
  // Joints are an integer attribute, so their constant must be set through the integer call as
  // well.
  glVertexAttribI4ui(attribute::kJoints, 0, 0, 0, 0);
  glVertexAttrib4f(attribute::kWeights, 1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace engine
