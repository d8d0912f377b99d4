/*
 * Feeds hand-made SDL events to the input device and checks what Input reports. Small builders
 * make one event each, and DeviceFrames::frame() stores a batch and runs one world frame, in which
 * the polled Forwarder passes the batch to the device; results are read after frame() returns.
 * Held keys, stick positions and touches carry over between batches, so the steps of a test depend
 * on their order. The last test leaves the Forwarder out and goes through SDL's own queue.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/input/sdl_input_device.hpp"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// `repeat` marks the further key-down events that arrive while a key stays pressed.
SDL_Event keyEvent(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event padButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

// SDL's range is -32768 to 32767, and a stick's Y axis grows downwards, so pushing it away gives
// negative values.
SDL_Event padAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

// For a removal SDL puts the instance id in `which`, the same id that button and axis events
// carry, so the device can match it to what that controller held.
SDL_Event padRemoved(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

// A `which` of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a finger.
SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not in pixels. The default device
// differs from SDL_MOUSE_TOUCHID, which marks fingers that SDL made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

/// A world whose input is fed by the SDL device from events the test hands it, one batch per
/// frame.
struct DeviceFrames : ::testing::Test {
  World world;
  Input* input = nullptr;
  SdlInputDevice device;
  std::vector<SDL_Event> pending;

  // Takes the device's place as the one Input polls, so these tests reach handle() directly and
  // need no SDL event queue.
  struct Forwarder final : InputDevice {
    DeviceFrames* owner = nullptr;
    void poll(Input& in) override {
      for (const SDL_Event& e : owner->pending) owner->device.handle(e, in);
      // Emptied so that a batch is delivered once, even if poll() is called again before the next
      // one is set.
      owner->pending.clear();
    }
  } forwarder;

  DeviceFrames() {
    input = &Input::install(world);
    forwarder.owner = this;
    input->setDevice(&forwarder);
    // There is no window to ask for its size, so finger fractions are scaled by this: (0.5, 0.5)
    // becomes (500, 250).
    device.fallbackDrawableSize = {1000, 500};
  }
  void frame(std::vector<SDL_Event> events) {
    // Must be in place before the world runs, because the poll happens inside world.frame().
    pending = std::move(events);
    world.frame(kFrame);
  }
  // Gives nullptr when no touch has the id. The result points at Input's own entry, so use it
  // before the next frame().
  const Touch* touch(int id) const {
    for (const Touch& t : input->touches()) {
      if (t.id == id) return &t;
    }
    return nullptr;
  }
};

// `scancode` also carries controller buttons in the second table; nullopt means that the input has
// no key.
struct KeyCase {
  int scancode;
  std::optional<Key> want;
};

TEST(SdlInputDevice, KeyboardAndControllerMapping) {
  // Several scancodes may share one key, as Return and keypad Enter do, while unmapped ones must
  // give nullopt instead of some default key.
  const KeyCase keys[] = {
      {SDL_SCANCODE_SPACE, Key::Space},
      {SDL_SCANCODE_LCTRL, Key::LeftControl},
      {SDL_SCANCODE_RCTRL, std::nullopt},
      {SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDL_SCANCODE_AC_BACK, Key::Escape},
      {SDL_SCANCODE_RETURN, Key::Return},
      {SDL_SCANCODE_KP_ENTER, Key::Return},
      {SDL_SCANCODE_UP, Key::Up},
      {SDL_SCANCODE_DOWN, Key::Down},
      {SDL_SCANCODE_LEFT, Key::Left},
      {SDL_SCANCODE_RIGHT, Key::Right},
      {SDL_SCANCODE_W, Key::W},
      {SDL_SCANCODE_A, Key::A},
      {SDL_SCANCODE_S, Key::S},
      {SDL_SCANCODE_D, Key::D},
      {SDL_SCANCODE_P, Key::P},
      {SDL_SCANCODE_F11, Key::F11},
      {SDL_SCANCODE_Q, std::nullopt},
  };
  for (const auto& c : keys)
    EXPECT_EQ(SdlInputDevice::keyForScancode(c.scancode), c.want) << c.scancode;

  const KeyCase buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, Key::Space},        {SDL_CONTROLLER_BUTTON_X, Key::LeftControl},
      {SDL_CONTROLLER_BUTTON_B, std::nullopt},      {SDL_CONTROLLER_BUTTON_Y, std::nullopt},
      {SDL_CONTROLLER_BUTTON_START, Key::Escape},   {SDL_CONTROLLER_BUTTON_BACK, Key::Escape},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
  };
  for (const auto& c : buttons)
    EXPECT_EQ(SdlInputDevice::keyForControllerButton(c.scancode), c.want) << c.scancode;
}

TEST_F(DeviceFrames, KeysHeldByKeyboardAndControllersTogether) {
  struct Step {
    std::vector<SDL_Event> events;
    bool spaceHeld;
    bool spacePressed;
    bool spaceReleased;
  };
  // The key is held while at least one source holds it, and pressed or released is set just when
  // the first source arrives or the last one goes. Step 2 therefore adds controller 3 without a
  // new press, and the release comes in step 4, not when the keyboard lets go in step 3. Two
  // controllers pressing in one batch make a single press.
  const Step steps[] = {
      {{keyEvent(SDL_SCANCODE_SPACE, true)}, true, true, false},
      {{keyEvent(SDL_SCANCODE_SPACE, true, true)},
       true,
       false,
       false},  // auto-repeat is not a new press
      {{padButton(3, SDL_CONTROLLER_BUTTON_A, true)}, true, false, false},
      {{keyEvent(SDL_SCANCODE_SPACE, false)}, true, false, false},  // the controller still holds it
      {{padButton(3, SDL_CONTROLLER_BUTTON_A, false)}, false, false, true},
      {{padButton(3, SDL_CONTROLLER_BUTTON_A, true), padButton(4, SDL_CONTROLLER_BUTTON_A, true)},
       true,
       true,
       false},
      {{padRemoved(3)}, true, false, false},
      {{padRemoved(4)}, false, false, true},  // an unplugged controller lets go of what it held
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    frame(steps[i].events);
    EXPECT_EQ(input->held(Key::Space), steps[i].spaceHeld) << "step " << i;
    EXPECT_EQ(input->pressed(Key::Space), steps[i].spacePressed) << "step " << i;
    EXPECT_EQ(input->released(Key::Space), steps[i].spaceReleased) << "step " << i;
  }
  frame({padButton(5, SDL_CONTROLLER_BUTTON_X, true)});
  EXPECT_TRUE(input->held(Key::LeftControl)) << "X shoots";
}

TEST_F(DeviceFrames, ControllerStickSteersUpTheScreen) {
  struct Step {
    std::vector<SDL_Event> events;
    glm::vec2 want;
  };
  // Expected value for half deflection: what lies beyond the dead zone is stretched, so the result
  // starts at 0 on its edge and still reaches 1 at full deflection.
  const float pastDeadZone = (0.5f - Input::kGamepadDeadZone) / (1.0f - Input::kGamepadDeadZone);
  // An axis keeps its last value until a new event, which is why X is still 1 in step 1. In step 5
  // controller 2 at full left beats controller 1 at about 0.244, though the latter's event came
  // last; the two are not added. Once controller 2 is unplugged, controller 1's stored 8000 counts
  // again without a new event. Its Y still rests at 3000 then and gives 0, so the dead zone
  // applies to each axis separately.
  const Step steps[] = {
      {{padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 32767)}, {1, 0}},
      {{padAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -32768)}, {1, 1}},  // pushed away: up
      {{padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0), padAxis(1, SDL_CONTROLLER_AXIS_LEFTY, 16384)},
       {0, -pastDeadZone}},
      {{padAxis(1, SDL_CONTROLLER_AXIS_LEFTY, 3000)}, {0, 0}},    // inside the dead zone
      {{padAxis(1, SDL_CONTROLLER_AXIS_RIGHTX, 32767)}, {0, 0}},  // the right stick does not steer
      {{padAxis(2, SDL_CONTROLLER_AXIS_LEFTX, -32767), padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 8000)},
       {-1, 0}},
      {{padRemoved(2)},
       {(8000.0f / 32767.0f - Input::kGamepadDeadZone) / (1.0f - Input::kGamepadDeadZone), 0}},
      {{padRemoved(1)}, {0, 0}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    frame(steps[i].events);
    EXPECT_NEAR(input->axis("Horizontal"), steps[i].want.x, 1e-4f) << "step " << i;
    EXPECT_NEAR(input->axis("Vertical"), steps[i].want.y, 1e-4f) << "step " << i;
  }
}

TEST_F(DeviceFrames, MouseIsTouchZeroWhileTheLeftButtonIsDown) {
  frame({mouseMotion(10, 10)});
  EXPECT_TRUE(input->touches().empty()) << "hovering is not touching";
  frame({mouseButton(true, 5, 5, SDL_BUTTON_RIGHT)});
  EXPECT_TRUE(input->touches().empty());
  // SDL can report one finger both as a finger and as a mouse click, so counting the copy would
  // give two touches.
  frame({mouseButton(true, 100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
  EXPECT_TRUE(input->touches().empty()) << "a finger's copy as a mouse click";

  struct Step {
    std::vector<SDL_Event> events;
    Touch::Phase phase;
    glm::vec2 at;
  };
  // An empty batch leaves the touch in place as Stationary, and so does motion copied from a
  // finger, whose position is ignored. The release carries its own position, so the touch ends at
  // (130, 170) without a motion event before it.
  const Step steps[] = {
      {{mouseButton(true, 100, 200)}, Touch::Phase::Began, {100, 200}},
      {{mouseMotion(110, 190)}, Touch::Phase::Moved, {110, 190}},
      {{}, Touch::Phase::Stationary, {110, 190}},
      {{mouseMotion(120, 180, SDL_TOUCH_MOUSEID)}, Touch::Phase::Stationary, {110, 190}},
      {{mouseButton(false, 130, 170)}, Touch::Phase::Ended, {130, 170}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    frame(steps[i].events);
    // Stops the test here if the list is empty, since the next line indexes it.
    ASSERT_EQ(input->touches().size(), 1u) << "step " << i;
    const Touch& t = input->touches()[0];
    EXPECT_EQ(t.id, Input::kMouseTouchId) << "step " << i;
    EXPECT_EQ(t.phase, steps[i].phase) << "step " << i;
    EXPECT_EQ(t.position, steps[i].at) << "step " << i;
  }
  // The ended touch was reported for one frame and is gone by now.
  frame({mouseButton(false, 1, 1), mouseMotion(3, 3)});
  EXPECT_TRUE(input->touches().empty()) << "a release or motion without a press is nothing";
}

TEST_F(DeviceFrames, FingersAreTouchesInDrawablePixelsNumberedFromOne) {
  // Numbers follow the order of arrival, not SDL's ids: 900 becomes 1 and 901 becomes 2. The
  // second lands at 0.1 * 1000 and 0.2 * 500, so (100, 100).
  frame({finger(SDL_FINGERDOWN, 900, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 901, 0.1f, 0.2f)});
  ASSERT_NE(touch(1), nullptr);
  ASSERT_NE(touch(2), nullptr);
  EXPECT_EQ(touch(1)->position, glm::vec2(500, 250));
  EXPECT_EQ(touch(2)->position, glm::vec2(100, 100));

  // Lifting finger 900 moves touch 1 to its last position, 0.6 * 1000 = 600, in the same frame
  // that ends it.
  frame({finger(SDL_FINGERMOTION, 901, 0.2f, 0.2f), finger(SDL_FINGERUP, 900, 0.6f, 0.5f)});
  EXPECT_EQ(touch(1)->phase, Touch::Phase::Ended);
  EXPECT_EQ(touch(1)->position, glm::vec2(600, 250));
  EXPECT_EQ(touch(2)->phase, Touch::Phase::Moved);

  // Finger 901 still holds number 2, so the new finger gets 1 and nobody's number changes while it
  // is down.
  frame({finger(SDL_FINGERDOWN, 902, 0.9f, 0.9f)});
  ASSERT_NE(touch(1), nullptr) << "a lifted finger's number is free again";
  EXPECT_EQ(touch(1)->phase, Touch::Phase::Began);
  EXPECT_EQ(touch(2)->phase, Touch::Phase::Stationary);

  frame({finger(SDL_FINGERDOWN, 903, 0.3f, 0.3f, SDL_MOUSE_TOUCHID),
         finger(SDL_FINGERMOTION, 999, 0.3f, 0.3f)});
  // The two are fingers 901 and 902, both still down.
  EXPECT_EQ(input->touches().size(), 2u) << "the mouse as a finger and unknown fingers are ignored";
}

TEST_F(DeviceFrames, LosingFocusLetsGoOfEverything) {
  frame({keyEvent(SDL_SCANCODE_W, true), padButton(1, SDL_CONTROLLER_BUTTON_A, true),
         padAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 32767), mouseButton(true, 10, 10),
         finger(SDL_FINGERDOWN, 50, 0.5f, 0.5f)});
  ASSERT_TRUE(input->held(Key::W));
  // One touch is the mouse and the other is the finger.
  ASSERT_EQ(input->touches().size(), 2u);

  // Releases may never arrive once another window has the focus, so whatever was held would stay
  // stuck without this reset. The stick goes back to zero too, though no axis event says so.
  frame({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_FALSE(input->held(Key::W));
  EXPECT_FALSE(input->held(Key::Space));
  EXPECT_EQ(input->axis("Horizontal"), 0.0f);
  EXPECT_EQ(input->axis("Vertical"), 0.0f);
  // Touches are not simply dropped: they stay for one frame as Canceled, so code that follows a
  // touch sees it end.
  ASSERT_EQ(input->touches().size(), 2u);
  for (const Touch& t : input->touches()) EXPECT_EQ(t.phase, Touch::Phase::Canceled);

  // The releases that arrive after focus comes back change nothing; new presses count again.
  frame({keyEvent(SDL_SCANCODE_W, false), mouseButton(false, 10, 10),
         finger(SDL_FINGERUP, 50, 0.5f, 0.5f), padButton(1, SDL_CONTROLLER_BUTTON_A, true)});
  EXPECT_TRUE(input->touches().empty());
  EXPECT_FALSE(input->released(Key::W));
  // No button-up came in between, yet this is a new press because losing focus cleared what the
  // controller held.
  EXPECT_TRUE(input->pressed(Key::Space));
}

TEST_F(DeviceFrames, WindowRequestsGoToTheOwner) {
  int fullscreen = 0;
  int quit = 0;
  device.onToggleFullscreen = [&] { ++fullscreen; };
  device.onQuit = [&] { ++quit; };
  SDL_Event quitEvent{};
  quitEvent.type = SDL_QUIT;
  // Closing the window and SDL_QUIT each call onQuit, hence the count of two below. SDL sends
  // SDL_QUIT itself after the last window closes, so an owner may be told twice for one action.
  frame({keyEvent(SDL_SCANCODE_F11, true), keyEvent(SDL_SCANCODE_F11, true, true),
         keyEvent(SDL_SCANCODE_F11, false), windowEvent(SDL_WINDOWEVENT_CLOSE), quitEvent});
  EXPECT_EQ(fullscreen, 1) << "one press, however long it is held";
  EXPECT_EQ(quit, 2);
}

TEST(SdlInputDevice, PollDrainsSdlsQueue) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  {
    World world;
    Input& input = Input::install(world);
    SdlInputDevice device;
    input.setDevice(&device);
    // Clears whatever starting SDL has queued, which could otherwise upset the event count below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event press = keyEvent(SDL_SCANCODE_LCTRL, true);
    SDL_Event click = mouseButton(true, 40, 30);
    // SDL_PushEvent returns 1 when the event was queued and 0 when a filter dropped it, so the
    // check is not just for errors.
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
    ASSERT_EQ(SDL_PushEvent(&click), 1) << SDL_GetError();
    world.frame(kFrame);
    EXPECT_TRUE(input.held(Key::LeftControl));
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].position, glm::vec2(40, 30)) << "no window: points are pixels";
    // The key press and the click count as one event each.
    EXPECT_EQ(input.overlayInputEvents(), 2);
    SDL_Event left{};
    // Peeking leaves events in the queue and reports how many it found, here at most one, so 0
    // proves that the poll took everything.
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0)
        << "the queue is empty";
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
