/*
 * Collects what keys, sticks and fingers do and turns it into one steady snapshot per frame.
 * Setters such as setKey, setGamepadAxis and beginTouch change just the pending state: down_ with
 * its two edge sets, the pending value of each axis feed and the touch tracks. beginFrame first
 * polls the device, which calls those same setters, then publishes the pending state to the fields
 * that held, axis and touches read. An input fed after beginFrame therefore shows one frame later.
 * clearVirtualSource is an exception, as it drops its feeds at once.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Non-finite values would poison the merged sum and survive the clamp.
float sane(float value) { return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; }

float applyDeadZone(float value) {
  const float v = sane(value);
  const float magnitude = std::fabs(v);
  if (magnitude <= Input::kGamepadDeadZone) return 0.0f;
  return std::copysign((magnitude - Input::kGamepadDeadZone) / (1.0f - Input::kGamepadDeadZone), v);
}

std::size_t slot(Key key) { return static_cast<std::size_t>(key); }

}  // namespace

Input& Input::install(World& world) {
  if (Input* existing = world.system<Input>()) return *existing;
  return world.addSystem<Input>();
}

Input& Input::of(const World& world) {
  Input* input = world.system<Input>();
  if (input == nullptr) throw std::logic_error("no input system is installed in this world");
  return *input;
}

// The range check must come first, since indexing a bitset past its size is undefined; an unknown
// key reads as false.
bool Input::held(Key key) const { return slot(key) < kKeyCount && held_[slot(key)]; }
bool Input::pressed(Key key) const { return slot(key) < kKeyCount && pressed_[slot(key)]; }
bool Input::released(Key key) const { return slot(key) < kKeyCount && released_[slot(key)]; }

float Input::keyAxis(Key negative1, Key negative2, Key positive1, Key positive2) const {
  // The keyboard is one device: Left and A together still push -1, not -2.
  const float negative = held(negative1) || held(negative2) ? 1.0f : 0.0f;
  const float positive = held(positive1) || held(positive2) ? 1.0f : 0.0f;
  return positive - negative;
}

// Sums the values taken in at the last beginFrame, so D held with the stick at 0.5 makes 1.5 and
// is clamped to 1, while Left against a stick at 0.4 gives -0.6. A name nobody feeds reads 0.
float Input::axis(std::string_view name) const {
  float sum = 0.0f;
  if (name == "Horizontal") sum += keyAxis(Key::Left, Key::A, Key::Right, Key::D);
  if (name == "Vertical") sum += keyAxis(Key::Down, Key::S, Key::Up, Key::W);
  for (const AxisFeed& feed : gamepadAxes_) {
    if (feed.axis == name) sum += feed.current;
  }
  for (const AxisFeed& feed : virtualAxes_) {
    if (feed.axis == name) sum += feed.current;
  }
  return std::clamp(sum, -1.0f, 1.0f);
}

void Input::countEvent() {
  if (polling_) ++pendingEvents_;
}

// Scope guard opened first in each recorded setter. The depth count lets the outermost call alone
// reach the recorder: releaseAll with two keys down notes one ReleaseAll, and its inner setKey
// calls run at depth 1. The note is made before the setter checks its input, so calls without
// effect are recorded too.
class Input::DeviceCall {
 public:
  DeviceCall(Input& input, InputEvent::Kind kind, int code = 0, glm::vec2 position = {},
             bool down = false, std::string_view axis = {}, float value = 0.0f)
      : input_(input) {
    // The increment stands first in the condition so that it happens whether or not anything is
    // recorded, matching the destructor's decrement.
    if (input_.callDepth_++ == 0 && input_.polling_ && input_.recorder_)
      input_.recorder_(InputEvent::of(kind, code, position, down, std::string(axis), value));
  }
  ~DeviceCall() { --input_.callDepth_; }
  DeviceCall(const DeviceCall&) = delete;
  DeviceCall& operator=(const DeviceCall&) = delete;

 private:
  Input& input_;
};

// Goes through the public setters, so a recorded raw stick value passes the dead zone here just as
// it did live. Outside a poll the event is neither recorded nor counted for the overlay.
void Input::apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Key:
      if (event.code >= 0 && static_cast<std::size_t>(event.code) < kKeyCount)
        setKey(static_cast<Key>(event.code), event.down);
      return;
    case InputEvent::Kind::GamepadAxis:
      setGamepadAxis(event.axis, event.value);
      return;
    case InputEvent::Kind::TouchBegin:
      beginTouch(event.code, event.position);
      return;
    case InputEvent::Kind::TouchMove:
      moveTouch(event.code, event.position);
      return;
    case InputEvent::Kind::TouchEnd:
      endTouch(event.code, event.position);
      return;
    case InputEvent::Kind::TouchEndInPlace:
      endTouch(event.code);
      return;
    case InputEvent::Kind::TouchCancel:
      cancelTouch(event.code);
      return;
    case InputEvent::Kind::ReleaseAll:
      releaseAll();
      return;
  }
}

void Input::setKey(Key key, bool down) {
  const DeviceCall call(*this, InputEvent::Kind::Key, static_cast<int>(key), {}, down);
  const std::size_t i = slot(key);
  // A repeated state is dropped; otherwise a key that repeats while down would count as pressed
  // again.
  if (i >= kKeyCount || down_[i] == down) return;
  down_[i] = down;
  (down ? wentDown_ : wentUp_)[i] = true;
  countEvent();
}

void Input::setGamepadAxis(std::string_view axis, float value) {
  const DeviceCall call(*this, InputEvent::Kind::GamepadAxis, 0, {}, false, axis, value);
  const float v = applyDeadZone(value);
  for (AxisFeed& feed : gamepadAxes_) {
    if (feed.axis == axis) {
      feed.pending = v;
      return;
    }
  }
  // A new feed reads 0 until the next beginFrame copies its pending value.
  gamepadAxes_.push_back(AxisFeed{{}, std::string(axis), v, 0.0f});
}

void Input::setVirtualAxis(std::string_view source, std::string_view axis, float value) {
  const float v = sane(value);
  for (AxisFeed& feed : virtualAxes_) {
    if (feed.source == source && feed.axis == axis) {
      feed.pending = v;
      return;
    }
  }
  virtualAxes_.push_back(AxisFeed{std::string(source), std::string(axis), v, 0.0f});
}

void Input::clearVirtualSource(std::string_view source) {
  std::erase_if(virtualAxes_, [&](const AxisFeed& feed) { return feed.source == source; });
}

// An id can stand in tracks_ twice, once ending and once newly begun, so ending tracks are
// skipped. The pointer is good until tracks_ next grows or shrinks.
Input::TouchTrack* Input::liveTrack(int id) {
  for (auto it = tracks_.rbegin(); it != tracks_.rend(); ++it) {
    if (it->id == id && !it->ending) return &*it;
  }
  return nullptr;
}

void Input::beginTouch(int id, glm::vec2 position) {
  const DeviceCall call(*this, InputEvent::Kind::TouchBegin, id, position);
  if (liveTrack(id) != nullptr) finishTouch(id, Touch::Phase::Canceled);
  tracks_.push_back(TouchTrack{id, position, position});
  countEvent();
}

void Input::moveTouch(int id, glm::vec2 position) {
  const DeviceCall call(*this, InputEvent::Kind::TouchMove, id, position);
  TouchTrack* track = liveTrack(id);
  if (track == nullptr || track->position == position) return;
  track->position = position;
  countEvent();
}

// Marks the track without removing it; beginFrame still has to report the end.
void Input::finishTouch(int id, Touch::Phase phase) {
  TouchTrack* track = liveTrack(id);
  if (track == nullptr) return;
  track->ending = true;
  track->endPhase = phase;
  countEvent();
}

void Input::endTouch(int id, glm::vec2 position) {
  const DeviceCall call(*this, InputEvent::Kind::TouchEnd, id, position);
  // The position must be stored before finishTouch, after which liveTrack no longer finds the
  // track. The last report then includes the final movement.
  if (TouchTrack* track = liveTrack(id)) track->position = position;
  finishTouch(id, Touch::Phase::Ended);
}

void Input::endTouch(int id) {
  const DeviceCall call(*this, InputEvent::Kind::TouchEndInPlace, id);
  finishTouch(id, Touch::Phase::Ended);
}

void Input::cancelTouch(int id) {
  const DeviceCall call(*this, InputEvent::Kind::TouchCancel, id);
  finishTouch(id, Touch::Phase::Canceled);
}

void Input::setBindings(const KeyBindings& bindings) {
  if (bindings == bindings_) return;
  bindings_ = bindings;
  releaseAll();
}

void Input::notePhysicalPress(PhysicalKey control) {
  if (!pendingPhysical_) pendingPhysical_ = control;
}

// Works on pending state, so the releases show at the next beginFrame. Virtual axes keep their
// values.
void Input::releaseAll() {
  const DeviceCall call(*this, InputEvent::Kind::ReleaseAll);
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (down_[i]) setKey(static_cast<Key>(i), false);
  }
  for (AxisFeed& feed : gamepadAxes_) feed.pending = 0.0f;
  for (TouchTrack& track : tracks_) {
    // A touch already ending keeps its own phase, so an Ended is not turned into a Canceled.
    if (track.ending) continue;
    track.ending = true;
    track.endPhase = Touch::Phase::Canceled;
    countEvent();
  }
}

void Input::beginFrame() {
  if (device_ != nullptr) {
    // Polling comes before everything else so that the device's events count for this very frame;
    // the flag marks them for the recorder and the overlay count.
    polling_ = true;
    device_->poll(*this);
    polling_ = false;
  }
  overlayEvents_ = pendingEvents_;
  pendingEvents_ = 0;
  physicalPressed_ = pendingPhysical_;
  pendingPhysical_.reset();

  // A key that went down and came up again since the last frame (a tap faster than a frame)
  // counts as held for this frame and as released on the next, so the tap is never lost to
  // code that reads held.
  const std::bitset<kKeyCount> tapped = wentDown_ & wentUp_ & ~down_;
  held_ = down_ | tapped;
  pressed_ = wentDown_;
  // Must read tapReleases_ before the next line replaces it. A tap gives held and pressed now,
  // released next frame. A held key let go and pressed again between frames is not a tap: it reads
  // held, pressed and released together.
  released_ = (wentUp_ & ~tapped) | tapReleases_;
  tapReleases_ = tapped;
  wentDown_.reset();
  wentUp_.reset();

  for (AxisFeed& feed : gamepadAxes_) feed.current = feed.pending;
  for (AxisFeed& feed : virtualAxes_) feed.current = feed.pending;

  // Tracks that reported their end last frame leave first, which frees the id for a touch waiting
  // to begin.
  std::erase_if(tracks_, [](const TouchTrack& track) { return track.finished; });
  touches_.clear();
  std::vector<int> reported;
  for (TouchTrack& track : tracks_) {
    // A new touch that reuses the id of one still reporting its end waits a frame, so that an id
    // appears at most once per frame.
    if (std::find(reported.begin(), reported.end(), track.id) != reported.end()) continue;
    reported.push_back(track.id);
    if (!track.begunReported) {
      track.begunReported = true;
      // Began carries the starting point even if the finger has moved since. A touch from (10, 10)
      // to (14, 10) before its first frame reports (10, 10) now and a delta of (4, 0) on the next.
      touches_.push_back(Touch{track.id, track.reported, glm::vec2(0.0f), Touch::Phase::Began});
      continue;
    }
    const glm::vec2 delta = track.position - track.reported;
    track.reported = track.position;
    if (track.ending) {
      track.finished = true;
      touches_.push_back(Touch{track.id, track.position, delta, track.endPhase});
    } else if (delta != glm::vec2(0.0f)) {
      touches_.push_back(Touch{track.id, track.position, delta, Touch::Phase::Moved});
    } else {
      touches_.push_back(Touch{track.id, track.position, delta, Touch::Phase::Stationary});
    }
  }
}

}  // namespace engine
