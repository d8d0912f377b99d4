/*
 * Checks how the match camera is placed and aimed in each referee state. A scene puts a target, a
 * taker and a camera with a disabled referee in one world; a test fixes the state, runs frames and
 * compares the camera's position and forward direction with vectors worked out by hand. Three
 * behaviours are told apart: easing towards the resting point, jumping behind a corner taker, and
 * standing still.
 */
#include "presentation/camera_script.hpp"

#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "match/in_game_state_script.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The camera shares its object with a referee that stands still (disabled), as in the match
// scene; the target stands at the origin and the resting point is 10 units along x from it.
struct CameraScene {
  engine::World world;
  engine::GameObject* camera = nullptr;
  InGameState_Script* referee = nullptr;
  Camera_Script* script = nullptr;
  engine::GameObject* target = nullptr;
  engine::GameObject* taker = nullptr;

  explicit CameraScene(InGameState state) {
    target = &world.createObject("Ball");
    camera = &world.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition(glm::vec3(20.0f, 0.0f, 0.0f));
    referee = &camera->addComponent<InGameState_Script>();
    referee->setEnabled(false);
    authored(*referee).state = state;
    script = &camera->addComponent<Camera_Script>();
    script->target = &target->transform();
    // An offset from the target, not a place in the world: with the target at the origin the
    // camera comes to rest at x = 10, and starts 10 units beyond that at x = 20.
    script->targetOffsetPos = glm::vec3(10.0f, 0.0f, 0.0f);
    taker = &world.createObject("Taker");
    taker->transform().setPosition(glm::vec3(30.0f, 0.0f, 50.0f));
    taker->transform().setEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
  }
  glm::vec3 position() const { return camera->transform().position(); }
  glm::vec3 forward() const { return camera->transform().forward(); }
};

// Compares axis by axis within 1e-4, since the rotations behind these vectors leave rounding
// errors; what names the state or case that failed, as several tests loop over states.
void expectVec(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(Camera_Script, ClosesHalfTheDistanceEachFrameInTheFollowStates) {
  for (InGameState s : {InGameState::PLAYING, InGameState::PREPARE_TO_KICK_OFF,
                        InGameState::GOAL_KICK_RUNNING, InGameState::GOAL_KICK_KICKING}) {
    CameraScene scene(s);
    scene.world.frame(kFrame);
    // The gap to x = 10 halves each frame: 20 to 15, then 15 to 12.5.
    expectVec(scene.position(), glm::vec3(15.0f, 0.0f, 0.0f), toString(s));
    scene.world.frame(kFrame);
    expectVec(scene.position(), glm::vec3(12.5f, 0.0f, 0.0f), toString(s));
    expectVec(scene.forward(), glm::vec3(-1.0f, 0.0f, 0.0f), toString(s));
  }
}

TEST(Camera_Script, EasesByFramesNotByTimeSoItSettlesWhilePaused) {
  CameraScene scene(InGameState::PLAYING);
  scene.world.time().setTimeScale(0.0f);
  scene.world.frame(kFrame);
  expectVec(scene.position(), glm::vec3(15.0f, 0.0f, 0.0f), "paused");
  scene.world.time().setTimeScale(1.0f);
  // This frame lasts twenty times as long as kFrame, yet the camera still covers just half of the
  // remaining 5 units. An easing scaled by elapsed time would end elsewhere.
  scene.world.frame(1.0f / 3.0f);
  expectVec(scene.position(), glm::vec3(12.5f, 0.0f, 0.0f), "long frame");
}

TEST(Camera_Script, JumpsBehindAndAboveTheCornerTaker) {
  for (InGameState s : {InGameState::CORNER_CHASING, InGameState::CORNER_DOING}) {
    CameraScene scene(s);
    scene.referee->candidateToThrowIn = scene.taker;
    scene.world.frame(kFrame);
    // The taker faces +x, so behind him is -x.
    expectVec(scene.position(), glm::vec3(15.0f, 3.0f, 50.0f), toString(s));
    const glm::vec3 toTarget = glm::normalize(glm::vec3(0.0f) - scene.position());
    expectVec(scene.forward(), toTarget, toString(s));
  }
}

TEST(Camera_Script, RisesAlongTheTakersOwnUpDirection) {
  CameraScene scene(InGameState::CORNER_CHASING);
  engine::Transform& t = scene.taker->transform();
  t.setEulerAngles(glm::vec3(0.0f, 90.0f, 20.0f));
  scene.referee->candidateToThrowIn = scene.taker;
  scene.world.frame(kFrame);
  expectVec(scene.position(), t.position() - t.forward() * 15.0f + t.up() * 3.0f, "leaning taker");
  // A lean of 20 degrees leaves about 3 * cos 20 = 2.82 of the rise in y, while a rise along the
  // world's y axis would give 3 and fail here.
  EXPECT_LT(scene.position().y, 2.9f);
}

TEST(Camera_Script, StandsStillDuringACornerWithoutATaker) {
  CameraScene scene(InGameState::CORNER_CHASING);
  scene.world.frame(kFrame);
  expectVec(scene.position(), glm::vec3(20.0f, 0.0f, 0.0f), "no taker");
  // Forward is still +z, the direction of an unrotated camera, so it has not been aimed at the
  // target either.
  expectVec(scene.forward(), glm::vec3(0.0f, 0.0f, 1.0f), "no taker");
}

TEST(Camera_Script, NeitherMovesNorReAimsInTheOtherStates) {
  for (InGameState s :
       {InGameState::KICK_OFF, InGameState::GOAL, InGameState::THROW_IN,
        InGameState::THROW_IN_CHASING, InGameState::THROW_IN_DOING, InGameState::THROW_IN_DONE,
        InGameState::CORNER, InGameState::CORNER_DOING_2, InGameState::CORNER_DONE,
        InGameState::GOAL_KICK}) {
    CameraScene scene(s);
    // With a taker present, standing still has to come from the state and not from a missing
    // taker.
    scene.referee->candidateToThrowIn = scene.taker;
    const glm::quat before = scene.camera->transform().rotation();
    scene.world.frame(kFrame);
    scene.world.frame(kFrame);
    expectVec(scene.position(), glm::vec3(20.0f, 0.0f, 0.0f), toString(s));
    const glm::quat after = scene.camera->transform().rotation();
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(before, after)), 1.0f, 1e-6f) << toString(s);
  }
}

}  // namespace
