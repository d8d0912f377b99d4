/*
 * Checks that the shadow keeps a fixed world rotation while its parent turns, leans and moves.
 */
#include "presentation/sombra_script.hpp"

#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace {

TEST(Sombra_Script, LiesFlatWhateverItsParentDoes) {
  engine::World world;
  engine::GameObject& player = world.createObject("Player");
  player.transform().setEulerAngles(glm::vec3(0.0f, 135.0f, 20.0f));
  engine::GameObject& shadow = world.createObject("Shadow", &player);
  shadow.transform().setLocalPosition(glm::vec3(0.0f, 0.05f, 0.0f));
  shadow.addComponent<Sombra_Script>();

  for (int i = 0; i < 3; ++i) {
    // The parent moves before the frame runs, so the script has to undo a new inherited rotation
    // each time, not just the first.
    player.transform().rotate(glm::vec3(0.0f, 1.0f, 0.0f), 40.0f);
    player.transform().translate(glm::vec3(1.0f, 0.0f, 0.0f));
    world.frame(1.0f / 60.0f);
    const glm::quat flat = engine::quatFromEuler(glm::vec3(-90.0f, 0.0f, 0.0f));
    // Compares world rotations; the absolute value accepts either sign of the same quaternion.
    EXPECT_NEAR(std::abs(glm::dot(shadow.transform().rotation(), flat)), 1.0f, 1e-5f);
    // The position still follows the parent.
    const glm::vec3 expected = player.transform().transformPoint(glm::vec3(0.0f, 0.05f, 0.0f));
    EXPECT_NEAR(glm::distance(shadow.transform().position(), expected), 0.0f, 1e-4f);
  }
}

}  // namespace
