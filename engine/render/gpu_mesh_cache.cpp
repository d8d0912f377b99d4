#include "engine/render/gpu_mesh_cache.hpp"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/draw_list.hpp"
#include "engine/render/shader_library.hpp"
#include "engine/resources/mesh.hpp"

namespace engine {

namespace {

template <class T>
GLuint arrayBuffer(const std::vector<T>& values, GLenum usage) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(values.size() * sizeof(T)), values.data(),
               usage);
  return buffer;
}

void floatAttribute(GLuint location, GLuint buffer, GLint components) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

}  // namespace

GpuMeshCache::~GpuMeshCache() {
  for (const auto& [mesh, e] : entries_) {
    const GLuint buffers[] = {e.positions, e.normals, e.uvs, e.joints, e.weights, e.indices};
    for (GLuint b : buffers) {
      if (b != 0) glDeleteBuffers(1, &b);
    }
    if (e.vertexArray != 0) glDeleteVertexArrays(1, &e.vertexArray);
  }
}

const GpuMeshCache::Entry& GpuMeshCache::prepare(Mesh& mesh, unsigned instanceBuffer) {
  auto it = entries_.find(&mesh);
  if (it == entries_.end()) return upload(mesh, instanceBuffer);
  Entry& e = it->second;
  glBindVertexArray(e.vertexArray);
  if (e.revision != mesh.revision()) {
    const auto& positions = mesh.vertices();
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
    glVertexAttribIPointer(attribute::kJoints, 4, GL_UNSIGNED_INT, 0, nullptr);
    e.weights = arrayBuffer(mesh.weights(), GL_STATIC_DRAW);
    floatAttribute(attribute::kWeights, e.weights, 4);
  } else {
    glDisableVertexAttribArray(attribute::kJoints);
    glDisableVertexAttribArray(attribute::kWeights);
  }

  glGenBuffers(1, &e.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indices);
  const auto& indices = mesh.indices();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  e.indexCount = static_cast<int>(indices.size());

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
  bindInstances(instanceBuffer, 0);

  ++uploads_;
  mesh.gpuHandle = e.vertexArray;
  return entries_.emplace(&mesh, e).first->second;
}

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

}  // namespace engine

namespace engine {

void GpuMeshCache::setMissingAttributes() {
  glVertexAttrib3f(attribute::kNormal, 0.0f, 1.0f, 0.0f);
  glVertexAttrib2f(attribute::kUv, 0.0f, 0.0f);
  glVertexAttribI4ui(attribute::kJoints, 0, 0, 0, 0);
  glVertexAttrib4f(attribute::kWeights, 1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace engine
