#pragma once

#include <bitset>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/input/input_device.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/key.hpp"
#include "engine/input/key_bindings.hpp"
#include "engine/input/touch.hpp"

namespace engine {

/// What the player does with keys, sticks and fingers, as one frame sees it.
///
/// Feeders are the device back-end (through an InputDevice polled at the start of each frame),
/// the on-screen controls, the built-in autoplay and tests. Whatever they feed is taken in at the
/// next beginFrame, so every component reads the same input for the whole frame whatever its
/// place in scene order.
///
/// "Horizontal" and "Vertical" merge three sources, summed and clamped to [-1, 1]: the keyboard
/// (Left or A gives -1, Right or D +1, Down or S -1, Up or W +1, at once, opposite keys cancel),
/// the gamepad's left stick past its dead zone, and the last value of each virtual source (the
/// on-screen stick publishes as "joystick"). Positive Vertical is up the screen. Other axis names
/// read the gamepad and virtual sources published under them.
///
/// Only events the device delivers reach the overlay (one extra overlay pass each); input fed
/// directly by the autoplay or tests moves the game but not the overlay, so headless runs keep
/// their two overlay passes per frame.
class Input : public EngineSystem {
 public:
  /// fraction of full deflection below which the gamepad stick reads 0; past it the reading is
  /// rescaled so that a full push still gives 1
  static constexpr float kGamepadDeadZone = 0.2f;
  /// the touch id the mouse uses
  static constexpr int kMouseTouchId = 0;

  /// Adds the input system to the world, or returns the one already there.
  static Input& install(World& world);
  /// The installed input system; throws std::logic_error when none was installed.
  static Input& of(const World& world);

  float axis(std::string_view name) const;
  /// True on every frame the key is down.
  bool held(Key key) const;
  /// True on the one frame the key went down (also when it came up again before that frame).
  bool pressed(Key key) const;
  /// True on the one frame the key came up.
  bool released(Key key) const;
  /// In the order the touches began. A touch reports Began on its first frame and Ended or
  /// Canceled on its last, even when it ended before its first frame was taken in.
  const std::vector<Touch>& touches() const { return touches_; }

  int overlayInputEvents() const override { return overlayEvents_; }

  void setKey(Key key, bool down);
  /// A gamepad stick axis in [-1, 1]; the left stick feeds "Horizontal" and "Vertical".
  void setGamepadAxis(std::string_view axis, float value);
  /// The latest value of `axis` from `source`; it stands until the source publishes again.
  void setVirtualAxis(std::string_view source, std::string_view axis, float value);
  /// Drops every axis of the source, as when its control goes away.
  void clearVirtualSource(std::string_view source);

  /// A touch id is unique among the touches that have not ended. Beginning an id that is still
  /// down cancels the old touch first (its end was lost). Moves and ends of unknown ids are
  /// ignored.
  void beginTouch(int id, glm::vec2 position);
  void moveTouch(int id, glm::vec2 position);
  void endTouch(int id, glm::vec2 position);
  void endTouch(int id);
  void cancelTouch(int id);

  /// Which keys and buttons the device feeds as which game key; the device asks on every
  /// event. Setting them lets go of every key, since a held key's release would come as another.
  const KeyBindings& bindings() const { return bindings_; }
  void setBindings(const KeyBindings& bindings);
  /// A key or button went down, bound or not (the device reports every press here, besides
  /// the game key it gives): what a "press a key" prompt listens to.
  void notePhysicalPress(PhysicalKey control);
  /// The first key or button that went down since the last frame, as taken in at its start.
  std::optional<PhysicalKey> physicalPressed() const { return physicalPressed_; }

  /// Lets go of every key, centres the gamepad and cancels every touch, as when the window loses
  /// focus and the device will not report those releases.
  void releaseAll();

  /// Feeds one event as a device would (a saved match played back).
  void apply(const InputEvent& event);
  /// Called with every call the device makes while it is polled (not what the autoplay or the
  /// on-screen controls feed: those follow from the game); null for none.
  void setDeviceRecorder(std::function<void(const InputEvent&)> recorder) {
    recorder_ = std::move(recorder);
  }

  /// The device polled at the start of every frame; null for none. The input system does not
  /// own it.
  void setDevice(InputDevice* device) { device_ = device; }
  InputDevice* device() const { return device_; }

  void beginFrame() override;
  /// The virtual sources belonged to the old scene's controls.
  void sceneUnloaded() override { virtualAxes_.clear(); }

 private:
  struct AxisFeed {
    std::string source;
    std::string axis;
    float pending = 0.0f;
    float current = 0.0f;
  };
  struct TouchTrack {
    int id;
    glm::vec2 position;
    glm::vec2 reported;
    bool begunReported = false;
    bool ending = false;
    Touch::Phase endPhase = Touch::Phase::Ended;
    bool finished = false;
  };

  void countEvent();
  /// Notes a device's call for the recorder, once: the calls releaseAll makes itself are not
  /// noted again.
  class DeviceCall;
  TouchTrack* liveTrack(int id);
  void finishTouch(int id, Touch::Phase phase);
  float keyAxis(Key negative1, Key negative2, Key positive1, Key positive2) const;

  InputDevice* device_ = nullptr;
  KeyBindings bindings_ = KeyBindings::defaults();
  std::optional<PhysicalKey> pendingPhysical_;
  std::optional<PhysicalKey> physicalPressed_;
  std::function<void(const InputEvent&)> recorder_;
  int callDepth_ = 0;
  bool polling_ = false;
  int pendingEvents_ = 0;
  int overlayEvents_ = 0;

  std::bitset<kKeyCount> down_;
  std::bitset<kKeyCount> wentDown_;
  std::bitset<kKeyCount> wentUp_;
  std::bitset<kKeyCount> tapReleases_;
  std::bitset<kKeyCount> held_;
  std::bitset<kKeyCount> pressed_;
  std::bitset<kKeyCount> released_;

  std::vector<AxisFeed> gamepadAxes_;
  std::vector<AxisFeed> virtualAxes_;

  std::vector<TouchTrack> tracks_;
  std::vector<Touch> touches_;
};

}  // namespace engine
