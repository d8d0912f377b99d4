/*
 * Builds the view and projection matrices from a camera's pose and lens, and uses them to place
 * world points on the screen. The overload taking a transform only unpacks its pose for the other,
 * which bounds the screen size, clip planes and field of view before it computes the matrices.
 */
#include "engine/render/camera_view.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.hpp"

namespace engine {

CameraView CameraView::of(const Transform& camera, glm::vec2 screenSize, const Lens& lens) {
  return of(camera.position(), camera.rotation(), screenSize, lens);
}

CameraView CameraView::of(glm::vec3 position, glm::quat rotation, glm::vec2 screenSize,
                          const Lens& lens) {
  CameraView v;
  v.position = position;
  const glm::quat q = glm::normalize(rotation);
  v.forward = q * glm::vec3(0.0f, 0.0f, 1.0f);
  // At least one pixel each way keeps the aspect ratio below from dividing by zero.
  v.screenSize = glm::max(screenSize, glm::vec2(1.0f));
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(q);
  // Eye space looks along -z with x to the right; the camera's frame looks along +z with x to
  // the right, so only z turns round.
  v.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
  const float nearPlane = std::max(lens.nearPlane, 1e-4f);
  // The far plane must lie beyond the near one: near 0.3 with far 0.1 gives far 0.6.
  const float farPlane = std::max(lens.farPlane, nearPlane * 2.0f);
  const float fov = glm::radians(std::clamp(lens.verticalFovDegrees, 1.0f, 170.0f));
  v.projection = glm::perspective(fov, v.screenSize.x / v.screenSize.y, nearPlane, farPlane);
  v.viewProjection = v.projection * v.view;
  return v;
}

glm::vec3 CameraView::worldToScreen(glm::vec3 world) const {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
  const float depth = depthOf(world);
  float w = clip.w;
  // A point level with the eye has w near 0. The sign is kept, so the division neither blows up
  // nor swaps sides.
  if (std::abs(w) < 1e-6f) w = w < 0.0f ? -1e-6f : 1e-6f;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  // Clip space has y up and pixels have y down, hence the two signs: ndc (0.5, 0.5) on 800 by 600
  // lands at (600, 150).
  return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y, depth};
}

}  // namespace engine
