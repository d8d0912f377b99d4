/*
 * Queues requests for the finished frame and answers them together with one screenshot, reading
 * the framebuffer only when a request waits.
 */
#include "engine/render/frame_capture.hpp"

#include <utility>

namespace engine {

FrameCapture& FrameCapture::install(World& world) {
  if (FrameCapture* existing = of(world)) return *existing;
  return world.addSystem<FrameCapture>();
}

FrameCapture* FrameCapture::of(const World& world) { return world.system<FrameCapture>(); }

void FrameCapture::request(Receiver receiver) { waiting_.push_back(std::move(receiver)); }

void FrameCapture::deliver(glm::ivec2 drawable) {
  if (waiting_.empty()) return;
  deliver(Screenshot::capture(drawable));
}

void FrameCapture::deliver(const Screenshot& shot) {
  // Emptied before the calls, so a receiver can call request() without disturbing this loop.
  std::vector<Receiver> now = std::exchange(waiting_, {});
  for (const Receiver& r : now) r(shot);
}

}  // namespace engine
