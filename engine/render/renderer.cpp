/*
 * Draws a frame by clearing the surface, taking the view from the tagged camera, building the draw
 * list for that view and walking its batches. The instances of the whole frame go into one buffer
 * first, then skinned meshes are posed, then each batch becomes one instanced call, with GL state
 * switched when the pass changes. The view and its known flag are shared with cameraView(), which
 * fills them itself when no camera has been found yet.
 */
#include "engine/render/renderer.hpp"

#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/gpu_mesh_cache.hpp"
#include "engine/render/gpu_skinning.hpp"
#include "engine/render/gpu_texture_cache.hpp"
#include "engine/render/ground_plane.hpp"
#include "engine/render/render_surface.hpp"
#include "engine/render/shader_library.hpp"
#include "engine/resources/mesh.hpp"

namespace engine {

Renderer::Renderer(World& world, RenderSurface& surface)
    : world_(&world),
      surface_(&surface),
      program_(std::make_unique<GlProgram>(shaderProgram("mesh"), GlProgram::currentDialect())),
      meshes_(std::make_unique<GpuMeshCache>()),
      skinning_(std::make_unique<GpuSkinning>()),
      textures_(std::make_unique<GpuTextureCache>()) {
  // Locations are looked up once, as they stay fixed for a linked program. A uniform the linker
  // dropped gives -1, which glUniform calls ignore.
  const unsigned p = program_->id();
  uViewProjection_ = glGetUniformLocation(p, "uViewProjection");
  uTexture_ = glGetUniformLocation(p, "uTexture");
  uToSun_ = glGetUniformLocation(p, "uToSun");
  uSunColour_ = glGetUniformLocation(p, "uSunColour");
  uAmbient_ = glGetUniformLocation(p, "uAmbient");
  uFlatten_ = glGetUniformLocation(p, "uFlatten");
  uSunDirection_ = glGetUniformLocation(p, "uSunDirection");
  uGroundHeight_ = glGetUniformLocation(p, "uGroundHeight");
  uShadowColour_ = glGetUniformLocation(p, "uShadowColour");
  glGenBuffers(1, &instanceBuffer_);
}

Renderer::~Renderer() {
  if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
}

Renderer& Renderer::install(World& world, RenderSurface& surface) {
  // When a renderer is already there, the `surface` argument is ignored and the first surface
  // stays in use.
  if (Renderer* r = world.system<Renderer>()) return *r;
  return world.addSystem<Renderer>(world, surface);
}

Renderer* Renderer::of(const World& world) { return world.system<Renderer>(); }

// A ground plane that is inactive or disabled counts as absent, so the height then comes from the
// settings.
float Renderer::groundHeight() const {
  const GroundPlane* ground = world_->findObjectOfType<GroundPlane>();
  return ground != nullptr && ground->isActiveAndEnabled() ? ground->transform().position().y
                                                           : settings.groundHeight;
}

// With the view marked unknown, the next cameraView() looks for a camera again instead of
// answering with the unloaded scene's.
void Renderer::sceneUnloaded() {
  list_.forget();
  hasCamera_ = false;
  viewKnown_ = false;
}

// Fills the mutable view on demand. While no camera exists it returns the view as it last stood
// and searches again on the next call. Before the first frame there is no viewport, so the
// surface's current size is used.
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
  // Reset ahead of the early returns, so a frame with no area or no camera reports zeros rather
  // than the previous frame's counts.
  stats_ = FrameStats{};
  const glm::ivec2 size = surface_->drawableSize();
  if (size.x <= 0 || size.y <= 0) return;
  viewport_ = size;
  glViewport(0, 0, size.x, size.y);
  // glClear obeys the write masks: with depth or stencil writes left off, those buffers would keep
  // the last frame's values.
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClearColor(settings.clearColour.x, settings.clearColour.y, settings.clearColour.z,
               settings.clearColour.w);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  updateView(size);
  if (!hasCamera_) return;

  ShadowSettings shadows;
  shadows.enabled = settings.sunShadows && settings.shadowOpacity > 0.0f;
  shadows.sunDirection = settings.sunDirection;
  shadows.groundHeight = groundHeight();
  list_.build(*world_, view_, shadows);
  stats_.culled = list_.culled();
  if (!list_.batches().empty()) drawBatches();

  // Reports at most three errors in the renderer's life, so a fault repeated each frame does not
  // flood the log.
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR && glErrorsReported_ < 3) {
    ++glErrorsReported_;
    spdlog::warn("renderer: the GL reported error 0x{:04x} while drawing a frame", error);
  }
}

// Both branches set every switch in which the passes differ, so a pass does not depend on which
// one came before. A switch added for one pass must be set in the others too.
void Renderer::enterPass(DrawPass pass) {
  glUniform1i(uFlatten_, pass == DrawPass::Shadow ? 1 : 0);
  if (pass == DrawPass::Opaque) {
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return;
  }
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.35 over 1
  // gives 0.35 + 0.65 = 1, where the colour factors would give about 0.77.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Translucent surfaces are still depth-tested against the opaque ones but do not hide each other
  // through the depth buffer.
  glDepthMask(GL_FALSE);
  // Flattened shadows, blob shadows, the marker and nets are thin sheets seen from either side,
  // lying on (or near) the pitch: they are pulled forward a little so they do not flicker into
  // it.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  if (pass == DrawPass::Shadow) {
    // Each ground pixel darkens once, however many shadows (or layers of one) cover it.
    glEnable(GL_STENCIL_TEST);
    // A pixel passes while its stencil is 0 and is then raised to 1, which rejects later shadow
    // fragments. At opacity 0.35 the ground keeps 65% of its colour; two blended layers would
    // leave about 42%.
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
}

void Renderer::drawBatches() {
  const auto& instances = list_.instances();
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Uploaded whole before posing and drawing, both of which are handed this buffer; each batch
  // later picks its run by firstInstance.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
               instances.data(), GL_STREAM_DRAW);
  skinning_->pose(list_, *meshes_, instanceBuffer_);
  stats_.posedVertices = list_.skinnedVertices();
  stats_.skinningCalls = skinning_->calls();

  glUseProgram(program_->id());
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(view_.viewProjection));
  const float sunLength = glm::length(settings.sunDirection);
  // A zero sun direction cannot be normalised, so the light then comes from straight above.
  const glm::vec3 toSun =
      sunLength > 0.0f ? -settings.sunDirection / sunLength : glm::vec3(0.0f, 1.0f, 0.0f);
  glUniform3fv(uToSun_, 1, glm::value_ptr(toSun));
  glUniform3fv(uSunColour_, 1, glm::value_ptr(settings.sunColour));
  glUniform3fv(uAmbient_, 1, glm::value_ptr(settings.ambient));
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  GpuMeshCache::setMissingAttributes();

  // The shader divides by this vector's y, so only its slant matters: with the default direction,
  // a point 2 units above the ground shifts by 0.7 in x and 0.9 in z.
  const glm::vec3 sunDirection = -toSun;
  glUniform1i(uFlatten_, 0);
  glUniform3fv(uSunDirection_, 1, glm::value_ptr(sunDirection));
  glUniform1f(uGroundHeight_, list_.groundHeight());
  const glm::vec4 shadowColour(0.0f, 0.0f, 0.0f, std::clamp(settings.shadowOpacity, 0.0f, 1.0f));
  glUniform4fv(uShadowColour_, 1, glm::value_ptr(shadowColour));

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glCullFace(GL_BACK);
  // Makes the first batch enter its pass even when that is Opaque, the initial value of `current`;
  // otherwise the state left by earlier drawing would remain.
  bool started = false;
  DrawPass current = DrawPass::Opaque;
  for (const DrawBatch& batch : list_.batches()) {
    if (!started || batch.pass != current) {
      started = true;
      current = batch.pass;
      enterPass(current);
    }
    // The view turns z round, which turns every triangle's winding round on screen: the
    // models' counter-clockwise fronts arrive clockwise, unless the model mirrors them back.
    glFrontFace(batch.mirrored ? GL_CCW : GL_CW);

    GpuMeshCache::Entry& mesh = meshes_->prepare(*batch.mesh, instanceBuffer_);
    int64_t indexCount = std::min<int64_t>(batch.indexCount, mesh.indexCount);
    if (batch.firstSkin >= 0) {
      // Posed copies, drawn like a rigid mesh at the origin; a shadow call covers its run of
      // slots, the index list once per copy.
      const uint32_t firstVertex = list_.skins()[static_cast<size_t>(batch.firstSkin)].firstVertex;
      if (batch.pass == DrawPass::Shadow) {
        meshes_->bindPosedShadows(mesh, *batch.mesh, skinning_->posed(), firstVertex,
                                  batch.skinCount, instanceBuffer_);
        // Four copies of a 300-index mesh become one run of 1200 indices, which the triangle count
        // below then includes.
        indexCount *= batch.skinCount;
      } else {
        meshes_->bindPosed(mesh, skinning_->posed(), firstVertex, instanceBuffer_);
      }
    }
    // Instanced draws in GL 3.3 and ES 3.0 take no first-instance argument, so the batch's start
    // is given here.
    GpuMeshCache::bindInstances(instanceBuffer_, batch.firstInstance);
    glBindTexture(GL_TEXTURE_2D, textures_->prepare(batch.texture));
    // The index offset is in bytes: firstIndex 600 starts at byte 2400.
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.firstIndex) * sizeof(uint32_t)),
        static_cast<GLsizei>(batch.instanceCount));
    ++stats_.drawCalls;
    stats_.instances += batch.instanceCount;
    stats_.triangles += static_cast<size_t>(indexCount / 3) * batch.instanceCount;
  }

  // Leave the context as the overlay expects to find it.
  glBindVertexArray(0);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glUseProgram(0);
}

}  // namespace engine
