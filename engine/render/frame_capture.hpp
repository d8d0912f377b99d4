#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/screenshot.hpp"

namespace engine {

/// Reads back the finished picture for game code that wants it (the shared screenshot).
///
/// Game code asks with request(); the window's owner calls deliver() once the frame has been
/// drawn completely, the overlay included, and before the swap, and every waiting request gets
/// the same picture. Only windowed worlds install it: in a headless world of(world) is null, as
/// nothing is ever drawn there.
class FrameCapture : public EngineSystem {
 public:
  using Receiver = std::function<void(const Screenshot&)>;

  static FrameCapture& install(World& world);
  static FrameCapture* of(const World& world);

  void request(Receiver receiver);
  bool pending() const { return !waiting_.empty(); }
  /// Reads `drawable` pixels from the framebuffer being drawn and hands them to every waiting
  /// request; needs the window's context current. Requests made by a receiver wait for the
  /// next delivery.
  void deliver(glm::ivec2 drawable);
  /// Hands a picture already read to every waiting request.
  void deliver(const Screenshot& shot);

 private:
  std::vector<Receiver> waiting_;
};

}  // namespace engine
