/*
 * Passes the on-screen pass control on to the ball by setting the flag pressiPhonePassButton; a
 * missing ball makes both operations do nothing.
 */
#include "match/pass_script.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "match/sphere.hpp"

void Pass_Script::onCreate() {
  if (sphere == nullptr || sphere->getComponent<Sphere>() == nullptr) {
    spdlog::warn(
        "Pass_Script on '{}': field 'sphere' names no object with a Sphere; the control "
        "does nothing",
        gameObject().name());
  }
}

// Sets the flag directly from the caller's value, without looking at touches.
void Pass_Script::PassButton(bool boo) {
  if (sphere == nullptr) return;
  if (Sphere* ball = sphere->getComponent<Sphere>()) ball->pressiPhonePassButton = boo;
}

void Pass_Script::passButtonPress() {
  if (sphere == nullptr) return;
  Sphere* ball = sphere->getComponent<Sphere>();
  if (ball == nullptr) return;
  // The last touch decides; a touch that is ending is the press.
  for (const engine::Touch& touch : engine::Input::of(world()).touches()) {
    // Touches in another phase write false; with no touches the flag keeps its value.
    ball->pressiPhonePassButton = touch.phase == engine::Touch::Phase::Ended;
  }
}
