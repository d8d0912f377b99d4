#include "match/shoot_script.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/pointer_events.hpp"
#include "match/sphere.hpp"

namespace {

Sphere* ballOf(engine::GameObject* object) {
  return object != nullptr ? object->getComponent<Sphere>() : nullptr;
}

}  // namespace

void Shoot_Script::onCreate() {
  if (ballOf(sphere) == nullptr) {
    spdlog::warn(
        "Shoot_Script on '{}': field 'sphere' names no object with a Sphere; the control "
        "does nothing",
        gameObject().name());
  }
  AddEvents();
}

void Shoot_Script::AddEvents() {
  auto* relay = gameObject().getComponent<engine::PointerEvents>();
  if (relay == nullptr) relay = &gameObject().addComponent<engine::PointerEvents>();
  // Listeners the scene put on the relay would fight these over the ball's flags.
  relay->clear();
  relay->onPointerDown.add([this] { OnPointerDown(); });
  relay->onPointerUp.add([this] { OnPointerUp(); });
  relay->onPointerExit.add([this] { OnPointerExit(); });
}

void Shoot_Script::OnPointerDown() {
  if (Sphere* ball = ballOf(sphere)) ball->pressiPhoneShootButton = true;
}

void Shoot_Script::OnPointerUp() {
  Sphere* ball = ballOf(sphere);
  if (ball == nullptr) return;
  ball->pressiPhoneShootButton = false;
  ball->pressiPhoneShootButtonEnded = true;
  startRoutine(ResetEndedFlag());
}

void Shoot_Script::OnPointerExit() {
  // Sliding off the control ends the hold without asking for a shot.
  if (Sphere* ball = ballOf(sphere)) ball->pressiPhoneShootButton = false;
}

void Shoot_Script::shootButtonPress() {
  Sphere* ball = ballOf(sphere);
  if (ball == nullptr) return;
  for (const engine::Touch& touch : engine::Input::of(world()).touches()) {
    ball->pressiPhoneShootButton = touch.phase == engine::Touch::Phase::Stationary;
    ball->pressiPhoneShootButtonEnded = touch.phase == engine::Touch::Phase::Ended;
  }
}

engine::Routine Shoot_Script::ResetEndedFlag() {
  // Resumes after the next frame's per-frame updates, so the ball has seen the release.
  co_await engine::NextFrame{};
  if (Sphere* ball = ballOf(sphere)) ball->pressiPhoneShootButtonEnded = false;
}
