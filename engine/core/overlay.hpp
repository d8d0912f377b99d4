#pragma once

#include <glm/glm.hpp>
#include <string>

namespace engine {

class Texture;

/// The kinds of overlay pass in a frame (see OverlayPass).
enum class OverlayPassKind { Layout, Paint, Input };

/// Where immediate-mode overlay drawing goes. The drawing back-end implements it; headless runs
/// use a canvas that only answers geometry questions and draws nothing.
class OverlayCanvas {
 public:
  virtual ~OverlayCanvas() = default;
  /// Screen size in pixels.
  virtual glm::vec2 screenSize() const = 0;
  /// Projects a world point to screen pixels (x right, y down from the top-left corner; z is the
  /// distance in front of the camera, negative behind it).
  virtual glm::vec3 worldToScreen(glm::vec3 world) const = 0;
  /// Draws `texture` (or a plain rectangle when null) into the pixel rectangle, tinted.
  virtual void drawTexture(glm::vec4 rect, const Texture* texture, glm::vec4 tint) = 0;
  virtual void drawText(glm::vec2 topLeft, const std::string& text, float sizePx,
                        glm::vec4 colour) = 0;
  /// A pass of the given kind starts. Components draw in every pass; a canvas that shows
  /// pictures keeps only what the paint pass draws, so nothing is drawn twice.
  virtual void beginPass(OverlayPassKind /*kind*/) {}
};

/// A canvas that draws nothing; projection uses an assumed screen (1280x720 unless a saved
/// match played back says the window it was played in had another size) and camera-free mapping.
class NullOverlayCanvas final : public OverlayCanvas {
 public:
  glm::vec2 screenSize() const override { return size_; }
  void setScreenSize(glm::vec2 size) { size_ = size; }
  glm::vec3 worldToScreen(glm::vec3 world) const override { return world; }
  void drawTexture(glm::vec4, const Texture*, glm::vec4) override {}
  void drawText(glm::vec2, const std::string&, float, glm::vec4) override {}

 private:
  glm::vec2 size_{1280.0f, 720.0f};
};

/// One overlay pass of a frame. Every frame has a layout pass and a paint pass, plus one input
/// pass per input event that reached the overlay in that frame.
class OverlayPass {
 public:
  using Kind = OverlayPassKind;
  OverlayPass(Kind kind, OverlayCanvas& canvas) : kind_(kind), canvas_(&canvas) {
    canvas.beginPass(kind);
  }
  Kind kind() const { return kind_; }
  bool painting() const { return kind_ == Kind::Paint; }
  OverlayCanvas& canvas() const { return *canvas_; }

 private:
  Kind kind_;
  OverlayCanvas* canvas_;
};

}  // namespace engine
