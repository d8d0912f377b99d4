#include "engine/render/renderer.hpp"

#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/gpu_mesh_cache.hpp"
#include "engine/render/gpu_texture_cache.hpp"
#include "engine/render/render_surface.hpp"
#include "engine/render/shader_library.hpp"
#include "engine/resources/mesh.hpp"
#include "engine/resources/texture.hpp"

namespace engine {

Renderer::Renderer(World& world, RenderSurface& surface)
    : world_(&world),
      surface_(&surface),
      program_(std::make_unique<GlProgram>(shaderProgram("mesh"), GlProgram::currentDialect())),
      meshes_(std::make_unique<GpuMeshCache>()),
      textures_(std::make_unique<GpuTextureCache>()) {
  const unsigned p = program_->id();
  uViewProjection_ = glGetUniformLocation(p, "uViewProjection");
  uJointCount_ = glGetUniformLocation(p, "uJointCount");
  uJoints_ = glGetUniformLocation(p, "uJoints");
  uTexture_ = glGetUniformLocation(p, "uTexture");
  uToSun_ = glGetUniformLocation(p, "uToSun");
  uSunColour_ = glGetUniformLocation(p, "uSunColour");
  uAmbient_ = glGetUniformLocation(p, "uAmbient");
  glGenBuffers(1, &instanceBuffer_);
  makeBlobAssets();
}

Renderer::~Renderer() {
  if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
}

Renderer& Renderer::install(World& world, RenderSurface& surface) {
  if (Renderer* r = world.system<Renderer>()) return *r;
  return world.addSystem<Renderer>(world, surface);
}

Renderer* Renderer::of(const World& world) { return world.system<Renderer>(); }

void Renderer::makeBlobAssets() {
  MeshData quad;
  quad.name = "blob shadow";
  quad.positions = {
      {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}};
  quad.normals.assign(4, glm::vec3(0.0f, 1.0f, 0.0f));
  quad.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  quad.indices = {0, 3, 2, 0, 2, 1};
  blobQuad_ = std::make_unique<Mesh>(std::move(quad));

  // White, with an opacity that fades smoothly from the centre to nothing at the rim.
  constexpr int kSize = 64;
  std::vector<unsigned char> px(static_cast<size_t>(kSize * kSize * 4), 255);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
      const float r = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
      const float a = 1.0f - r * r * (3.0f - 2.0f * r);
      px[static_cast<size_t>((y * kSize + x) * 4 + 3)] =
          static_cast<unsigned char>(std::lround(a * 255.0f));
    }
  }
  blobTexture_ = std::make_unique<Texture>("blob shadow", kSize, kSize, std::move(px));
}

void Renderer::sceneUnloaded() {
  list_.forget();
  hasCamera_ = false;
  viewKnown_ = false;
}

const CameraView& Renderer::cameraView() const {
  if (!viewKnown_) {
    const GameObject* camera = world_->findWithTag(settings.cameraTag);
    const glm::ivec2 size = viewport_.x > 0 ? viewport_ : surface_->drawableSize();
    if (camera != nullptr)
      view_ = CameraView::of(camera->transform(), glm::vec2(size), settings.lens);
    viewKnown_ = camera != nullptr;
  }
  return view_;
}

void Renderer::updateView(glm::ivec2 size) {
  const GameObject* camera = world_->findWithTag(settings.cameraTag);
  hasCamera_ = camera != nullptr;
  viewKnown_ = hasCamera_;
  if (hasCamera_) view_ = CameraView::of(camera->transform(), glm::vec2(size), settings.lens);
}

void Renderer::draw() {
  stats_ = FrameStats{};
  const glm::ivec2 size = surface_->drawableSize();
  if (size.x <= 0 || size.y <= 0) return;
  viewport_ = size;
  glViewport(0, 0, size.x, size.y);
  glDepthMask(GL_TRUE);
  glClearColor(settings.clearColour.x, settings.clearColour.y, settings.clearColour.z,
               settings.clearColour.w);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  updateView(size);
  if (!hasCamera_) return;

  BlobShadowSettings blobs;
  blobs.quad = blobQuad_.get();
  blobs.texture = blobTexture_.get();
  blobs.groundHeight = settings.groundHeight;
  blobs.colour = glm::vec4(0.0f, 0.0f, 0.0f, std::clamp(settings.blobOpacity, 0.0f, 1.0f));
  list_.build(*world_, view_, blobs);
  stats_.culled = list_.culled();
  if (!list_.batches().empty()) drawBatches();

  const GLenum error = glGetError();
  if (error != GL_NO_ERROR && glErrorsReported_ < 3) {
    ++glErrorsReported_;
    spdlog::warn("renderer: the GL reported error 0x{:04x} while drawing a frame", error);
  }
}

void Renderer::drawBatches() {
  const auto& instances = list_.instances();
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
               instances.data(), GL_STREAM_DRAW);

  glUseProgram(program_->id());
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(view_.viewProjection));
  const float sunLength = glm::length(settings.sunDirection);
  const glm::vec3 toSun =
      sunLength > 0.0f ? -settings.sunDirection / sunLength : glm::vec3(0.0f, 1.0f, 0.0f);
  glUniform3fv(uToSun_, 1, glm::value_ptr(toSun));
  glUniform3fv(uSunColour_, 1, glm::value_ptr(settings.sunColour));
  glUniform3fv(uAmbient_, 1, glm::value_ptr(settings.ambient));
  glUniform1i(uTexture_, 0);
  glUniform1i(uJointCount_, 0);
  glActiveTexture(GL_TEXTURE0);
  GpuMeshCache::setMissingAttributes();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glCullFace(GL_BACK);
  bool opaqueState = false;
  bool transparentState = false;
  int jointCount = 0;
  const auto& joints = list_.joints();
  for (const DrawBatch& batch : list_.batches()) {
    if (batch.pass == DrawPass::Opaque && !opaqueState) {
      opaqueState = true;
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      glEnable(GL_CULL_FACE);
      glDisable(GL_POLYGON_OFFSET_FILL);
    } else if (batch.pass == DrawPass::Transparent && !transparentState) {
      transparentState = true;
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      // Shadows, the marker and nets are thin sheets seen from either side; decals lying on
      // the pitch are pulled forward a little so they do not flicker into it.
      glDisable(GL_CULL_FACE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -2.0f);
    }
    // The view turns z round, which turns every triangle's winding round on screen: the
    // models' counter-clockwise fronts arrive clockwise, unless the model mirrors them back.
    glFrontFace(batch.mirrored ? GL_CCW : GL_CW);

    const GpuMeshCache::Entry& mesh = meshes_->prepare(*batch.mesh, instanceBuffer_);
    GpuMeshCache::bindInstances(instanceBuffer_, batch.firstInstance);
    glBindTexture(GL_TEXTURE_2D, textures_->prepare(batch.texture));

    const int wanted = batch.firstJoint >= 0 ? static_cast<int>(batch.jointCount) : 0;
    if (wanted > kMaxJoints && !jointLimitReported_) {
      jointLimitReported_ = true;
      spdlog::warn("renderer: mesh '{}' has {} joints; only the first {} are posed",
                   batch.mesh->name(), wanted, kMaxJoints);
    }
    const int count = std::min(wanted, kMaxJoints);
    if (count > 0) {
      glUniformMatrix4fv(uJoints_, count, GL_FALSE,
                         glm::value_ptr(joints[static_cast<size_t>(batch.firstJoint)]));
    }
    if (count != jointCount) {
      glUniform1i(uJointCount_, count);
      jointCount = count;
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instanceCount));
    ++stats_.drawCalls;
    stats_.instances += batch.instanceCount;
    stats_.triangles += static_cast<size_t>(mesh.indexCount / 3) * batch.instanceCount;
  }

  // Leave the context as the overlay expects to find it.
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glUseProgram(0);
}

}  // namespace engine
