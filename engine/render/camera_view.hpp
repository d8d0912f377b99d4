#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;

/// The lens of the match camera. Written by the renderer's owner (or a scene's settings).
struct Lens {
  /// degrees, from the bottom to the top edge of the picture
  float verticalFovDegrees = 50.0f;
  /// scene units in front of the camera where drawing starts
  float nearPlane = 0.3f;
  /// scene units in front of the camera where drawing ends
  float farPlane = 1000.0f;
};

/// Where a camera object looks from and how it projects, for one screen size.
///
/// The camera object's own frame is the engine's: +z is where it looks, +y is screen-up and +x
/// screen-right. The view matrix maps that frame to the drawing API's eye space (which looks
/// along -z), so the picture is not mirrored. Built by the renderer each frame; the overlay reads
/// it to place labels over world points.
struct CameraView {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  /// world position of the eye
  glm::vec3 position{0.0f};
  /// world direction the camera looks along (its +z)
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  /// pixels
  glm::vec2 screenSize{1.0f, 1.0f};

  /// The view of a camera object's world pose (its scale is ignored) on a screen of `screenSize`
  /// pixels; a zero-height screen is treated as one pixel high.
  static CameraView of(const Transform& camera, glm::vec2 screenSize, const Lens& lens = {});
  static CameraView of(glm::vec3 position, glm::quat rotation, glm::vec2 screenSize,
                       const Lens& lens = {});

  /// Screen pixels of a world point: x right, y down from the top-left corner; z is the distance
  /// in front of the camera along its forward axis, negative behind it.
  glm::vec3 worldToScreen(glm::vec3 world) const;
  /// Distance of a world point in front of the camera, along its forward axis.
  float depthOf(glm::vec3 world) const { return glm::dot(world - position, forward); }
};

}  // namespace engine
