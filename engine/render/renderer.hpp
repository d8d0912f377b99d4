#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/world.hpp"
#include "engine/render/camera_view.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {

class GlProgram;
class GpuMeshCache;
class GpuSkinning;
class GpuTextureCache;
class RenderSurface;

/// The look of the 3D picture. Written by the application's set-up (or tests) at any time.
struct RenderSettings {
  Lens lens;
  /// direction the sunlight travels, world space (any length)
  glm::vec3 sunDirection{0.35f, -1.0f, 0.45f};
  /// linear RGB added where the sun falls square on a surface
  glm::vec3 sunColour{0.62f, 0.6f, 0.56f};
  /// linear RGB every surface gets
  glm::vec3 ambient{0.5f, 0.52f, 0.56f};
  /// linear RGBA behind everything
  glm::vec4 clearColour{0.47f, 0.65f, 0.86f, 1.0f};
  /// renderers with castShadow throw the sun's shadow onto the ground
  bool sunShadows = true;
  /// how dark those shadows are, 0..1
  float shadowOpacity = 0.35f;
  /// world height the shadows fall on when the scene has no GroundPlane, scene units
  float groundHeight = 0.0f;
  /// the object whose transform is the view
  std::string cameraTag = "MainCamera";
};

/// Draws the world's mesh renderers, seen from the object tagged "MainCamera", into a render
/// surface: lit by one sun and an ambient term, textured, skinned meshes posed by their bone
/// objects, translucent ones blended after the opaque ones. Renderers that cast a shadow throw
/// the sun's shadow on the ground (a GroundPlane's height): their meshes flattened along the
/// sunlight and darkened once, however many overlap. A frame without a camera shows only the
/// clear colour (the menus draw on it with the overlay).
///
/// An engine system: the world calls draw() after the after-frame callbacks; the overlay then
/// draws on top with the same context, reading cameraView() to place things over world points.
/// Headless worlds have no renderer. Needs the surface's GL context current for its whole life.
class Renderer : public EngineSystem {
 public:
  /// Throws RenderError when the shaders do not build on the current context.
  explicit Renderer(World& world, RenderSurface& surface);
  ~Renderer() override;

  /// Adds the renderer to the world, or returns the one already there.
  static Renderer& install(World& world, RenderSurface& surface);
  static Renderer* of(const World& world);

  RenderSettings settings;

  void draw() override;
  void sceneUnloaded() override;

  /// The view the last frame was drawn with; before the first frame, the camera as it stands.
  const CameraView& cameraView() const;
  /// True when the last frame found a camera.
  bool hasCamera() const { return hasCamera_; }
  /// pixels of the surface as the last frame drew it
  glm::vec2 screenSize() const { return glm::vec2(viewport_); }

  struct FrameStats {
    size_t drawCalls = 0;
    size_t instances = 0;
    size_t triangles = 0;
    size_t culled = 0;
    /// skinned vertices posed, each once however many passes draw it
    size_t posedVertices = 0;
    /// draws of the skinning pass
    size_t skinningCalls = 0;
  };
  const FrameStats& lastFrame() const { return stats_; }
  const DrawList& drawList() const { return list_; }
  const GpuMeshCache& meshes() const { return *meshes_; }
  const GpuTextureCache& textures() const { return *textures_; }

 private:
  void updateView(glm::ivec2 size);
  void drawBatches();
  void enterPass(DrawPass pass);
  float groundHeight() const;

  World* world_;
  RenderSurface* surface_;
  std::unique_ptr<GlProgram> program_;
  std::unique_ptr<GpuMeshCache> meshes_;
  std::unique_ptr<GpuSkinning> skinning_;
  std::unique_ptr<GpuTextureCache> textures_;
  unsigned instanceBuffer_ = 0;
  DrawList list_;
  mutable CameraView view_;
  mutable bool viewKnown_ = false;
  bool hasCamera_ = false;
  glm::ivec2 viewport_{0, 0};
  FrameStats stats_;
  int uViewProjection_ = -1;
  int uTexture_ = -1;
  int uToSun_ = -1;
  int uSunColour_ = -1;
  int uAmbient_ = -1;
  int uFlatten_ = -1;
  int uSunDirection_ = -1;
  int uGroundHeight_ = -1;
  int uShadowColour_ = -1;
  int glErrorsReported_ = 0;
};

}  // namespace engine
