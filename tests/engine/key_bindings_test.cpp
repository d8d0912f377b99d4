/*
 * Checks how player actions are tied to physical keys and pad buttons, first on KeyBindings values
 * alone and then through a running input system. Binding reports an outcome and, on a conflict,
 * the action that holds the control; the reverse lookup turns a physical control into the engine
 * Key the game reads. In the last test the SDL device passes events to Input under the current
 * bindings, and the results are read after the world has run a frame.
 */
#include "engine/input/key_bindings.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/input/sdl_input_device.hpp"

using namespace engine;

namespace {

// The device is part of the control because the numbers overlap: SDL gives both the A key's
// scancode and the pad's Back button the value 4.
constexpr PhysicalKey key(SDL_Scancode code) { return {BindDevice::Keyboard, code}; }
constexpr PhysicalKey button(SDL_GameControllerButton b) { return {BindDevice::Gamepad, b}; }

// The event starts zeroed and type and state are set to agree, so it reads as a plain press or
// release whichever of the two is looked at.
SDL_Event keyEvent(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

TEST(KeyBindings, RebindingRefusesTakenAndReservedControlsAndChangesNothingThen) {
  KeyBindings b = KeyBindings::defaults();
  const struct {
    PlayerAction action;
    PhysicalKey control;
    KeyBindings::Outcome outcome;
    // Compared just for Taken outcomes; the other rows repeat the action here as a filler.
    PlayerAction holder;
  } cases[] = {
      {PlayerAction::Pass, key(SDL_SCANCODE_J), KeyBindings::Outcome::Bound, PlayerAction::Pass},
      {PlayerAction::Pass, key(SDL_SCANCODE_J), KeyBindings::Outcome::Unchanged,
       PlayerAction::Pass},
      {PlayerAction::Shoot, key(SDL_SCANCODE_J), KeyBindings::Outcome::Taken, PlayerAction::Pass},
      {PlayerAction::Shoot, key(SDL_SCANCODE_UP), KeyBindings::Outcome::Taken, PlayerAction::Up},
      // The back key, Return, the WASD steering and the window's keys stay what they are.
      {PlayerAction::Shoot, key(SDL_SCANCODE_ESCAPE), KeyBindings::Outcome::Reserved,
       PlayerAction::Shoot},
      {PlayerAction::Up, key(SDL_SCANCODE_W), KeyBindings::Outcome::Reserved, PlayerAction::Up},
      {PlayerAction::Pass, key(SDL_SCANCODE_RETURN), KeyBindings::Outcome::Reserved,
       PlayerAction::Pass},
      {PlayerAction::Pass, key(SDL_SCANCODE_F12), KeyBindings::Outcome::Reserved,
       PlayerAction::Pass},
      {PlayerAction::Pass, key(SDL_SCANCODE_UNKNOWN), KeyBindings::Outcome::Reserved,
       PlayerAction::Pass},
      {PlayerAction::Pass, button(SDL_CONTROLLER_BUTTON_BACK), KeyBindings::Outcome::Reserved,
       PlayerAction::Pass},
      {PlayerAction::Pass, button(SDL_CONTROLLER_BUTTON_X), KeyBindings::Outcome::Taken,
       PlayerAction::Shoot},
      {PlayerAction::Pass, button(SDL_CONTROLLER_BUTTON_B), KeyBindings::Outcome::Bound,
       PlayerAction::Pass},
      // The pause moves off the back key and may come back to it; the back key still goes back.
      {PlayerAction::Pause, key(SDL_SCANCODE_P), KeyBindings::Outcome::Bound, PlayerAction::Pause},
      {PlayerAction::Pause, key(SDL_SCANCODE_ESCAPE), KeyBindings::Outcome::Bound,
       PlayerAction::Pause},
  };
  // The rows share one set of bindings and depend on their order: J is Taken for Shoot because the
  // first row gave it to Pass.
  for (const auto& c : cases) {
    const KeyBindings before = b;
    const KeyBindings::Change change = b.bind(c.action, c.control);
    EXPECT_EQ(change.outcome, c.outcome)
        << toString(c.action) << " " << KeyBindings::name(c.control);
    if (c.outcome == KeyBindings::Outcome::Taken) {
      EXPECT_EQ(change.holder, c.holder);
    }
    // Covers Unchanged as well as the refusals: whatever is not Bound must leave the whole set
    // equal to its copy.
    if (c.outcome != KeyBindings::Outcome::Bound) {
      EXPECT_EQ(b, before);
    }
  }
  // The keyboard and the pad have separate slots, so binding B did not displace J.
  EXPECT_EQ(b.key(PlayerAction::Pass), key(SDL_SCANCODE_J));
  EXPECT_EQ(b.button(PlayerAction::Pass), button(SDL_CONTROLLER_BUTTON_B));
  // The lookup gives the Key that stands for the action, not the one pressed: J now arrives as
  // Space.
  EXPECT_EQ(b.keyFor(key(SDL_SCANCODE_J)), Key::Space);
  // Space gave the pass; now it is free and gives nothing.
  EXPECT_EQ(b.keyFor(key(SDL_SCANCODE_SPACE)), std::nullopt);
  EXPECT_EQ(b.keyFor(button(SDL_CONTROLLER_BUTTON_A)), std::nullopt);
  // Holds after the pause went to P and came back to Escape.
  EXPECT_EQ(b.keyFor(key(SDL_SCANCODE_ESCAPE)), Key::Escape);
}

TEST(KeyBindings, NamesRoundTripAndUnknownNamesAreRefused) {
  const KeyBindings b = KeyBindings::defaults();
  for (BindDevice device : {BindDevice::Keyboard, BindDevice::Gamepad}) {
    // The cast relies on the PlayerAction values running from 0 to kPlayerActionCount - 1 without
    // gaps.
    for (std::size_t i = 0; i < kPlayerActionCount; ++i) {
      const PhysicalKey control = b.control(static_cast<PlayerAction>(i), device);
      const std::string name = KeyBindings::name(control);
      ASSERT_FALSE(name.empty());
      EXPECT_EQ(KeyBindings::parse(device, name), control) << name;
    }
  }
  EXPECT_EQ(KeyBindings::name(b.key(PlayerAction::Shoot)), "Left Ctrl");
  EXPECT_EQ(KeyBindings::name(b.button(PlayerAction::Up)), "D-pad up");
  EXPECT_EQ(KeyBindings::parse(BindDevice::Keyboard, "J"), key(SDL_SCANCODE_J));
  EXPECT_EQ(KeyBindings::parse(BindDevice::Keyboard, "No Such Key"), std::nullopt);
  // Names are looked up per device, so a keyboard name means nothing on the pad.
  EXPECT_EQ(KeyBindings::parse(BindDevice::Gamepad, "Space"), std::nullopt);
  EXPECT_EQ(KeyBindings::parse(BindDevice::Keyboard, ""), std::nullopt);
  EXPECT_EQ(actionNamed("shoot"), PlayerAction::Shoot);
  EXPECT_EQ(actionNamed("kick"), std::nullopt);
}

// The window's keys reach the game through the input system's bindings, and every press is
// reported as the key it was, bound or not.
TEST(KeyBindings, TheDeviceFeedsKeysThroughTheInputSystemsBindings) {
  World world;
  Input& input = Input::install(world);
  SdlInputDevice device;
  KeyBindings b = KeyBindings::defaults();
  ASSERT_EQ(b.bind(PlayerAction::Shoot, key(SDL_SCANCODE_K)).outcome, KeyBindings::Outcome::Bound);
  input.setBindings(b);

  device.handle(keyEvent(SDL_SCANCODE_K, true), input);
  // Both keys go down before the same frame, and the report below names K, the earlier of the two.
  device.handle(keyEvent(SDL_SCANCODE_Q, true), input);
  world.frame(1.0f / 60.0f);
  EXPECT_TRUE(input.held(Key::LeftControl));
  EXPECT_EQ(input.physicalPressed(), key(SDL_SCANCODE_K));

  device.handle(keyEvent(SDL_SCANCODE_LCTRL, true), input);
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(input.physicalPressed(), key(SDL_SCANCODE_LCTRL));
  // A frame without a new press empties the report, although both K and Left Control are still
  // down.
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(input.physicalPressed(), std::nullopt);
  // Left Control no longer shoots; K still holds the shot.
  device.handle(keyEvent(SDL_SCANCODE_K, false), input);
  world.frame(1.0f / 60.0f);
  // The physical Left Control has not been released, so this would still be true if it reached the
  // shot.
  EXPECT_FALSE(input.held(Key::LeftControl));

  // New bindings let go of what was held under the old ones.
  device.handle(keyEvent(SDL_SCANCODE_K, true), input);
  world.frame(1.0f / 60.0f);
  ASSERT_TRUE(input.held(Key::LeftControl));
  // K is not released first. Under the new bindings its release no longer leads to LeftControl, so
  // without letting go here the shot would stay held.
  input.setBindings(KeyBindings::defaults());
  world.frame(1.0f / 60.0f);
  EXPECT_FALSE(input.held(Key::LeftControl));
}

}  // namespace
