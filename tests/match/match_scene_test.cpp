/*
 * Checks that the loaded match scene fits together: formation, references between scripts,
 * colliders, touch controls and the forces used at restarts. SetUp loads a fresh SceneWorld for
 * each test and finds the referee and the ball, and the tests compare the scene's references with
 * those two by address. Most tests read the scene as it was loaded, while the touch control and
 * kick-off tests run one frame first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/ui/on_screen_stick.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "match/corner_script.hpp"
#include "match/goal_keeper_jump.hpp"
#include "match/goal_keeper_jump_down.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/goal_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/pass_script.hpp"
#include "match/player_script.hpp"
#include "match/shoot_script.hpp"
#include "match/sphere.hpp"
#include "presentation/camera_script.hpp"
#include "presentation/score_hud.hpp"
#include "presentation/scorer_time_hud.hpp"
#include "tests/match/scene_world.hpp"

namespace {

// A fatal failure in SetUp keeps the test body from running, so the bodies use referee_ and ball_
// without checking them. Both point into the world held by scene_, and they dangle once TearDown
// has reset it.
class MatchSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = std::make_unique<match_test::SceneWorld>();
    ASSERT_TRUE(scene_->load()) << scene_->error;
    engine::GameObject* camera = world().findWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    referee_ = camera->getComponent<InGameState_Script>();
    ASSERT_NE(referee_, nullptr);
    engine::GameObject* ball = world().findWithTag("Ball");
    ASSERT_NE(ball, nullptr);
    ball_ = ball->getComponent<Sphere>();
    ASSERT_NE(ball_, nullptr);
  }
  void TearDown() override { scene_.reset(); }

  engine::World& world() { return scene_->world; }
  engine::GameObject& object(const std::string& name) {
    engine::GameObject* o = world().find(name, true);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }

  std::unique_ptr<match_test::SceneWorld> scene_;
  InGameState_Script* referee_ = nullptr;
  Sphere* ball_ = nullptr;
};

TEST_F(MatchSceneTest, EachSideFieldsTenPlayersInAFormationInItsOwnHalf) {
  struct Side {
    const char* tag;
    // Multiplying a z by this sign lets one set of checks serve both sides: a visitor at z = 20
    // gives -20, which counts as the own half just as a local at z = -20 does.
    float attackSign;  // +1: attacks +z
    const char* attackedKeeperTag;
  };
  for (const Side side : {Side{"PlayerTeam1", 1.0f, "GoalKeeper_Oponent"},
                          Side{"OponentTeam", -1.0f, "GoalKeeper"}}) {
    SCOPED_TRACE(side.tag);
    const std::vector<engine::GameObject*> team = world().findAllWithTag(side.tag);
    ASSERT_EQ(team.size(), 10u);
    std::map<TypePlayer, int> roles;
    for (engine::GameObject* p : team) {
      SCOPED_TRACE(p->name());
      const Player_Script* player = p->getComponent<Player_Script>();
      ASSERT_NE(player, nullptr);
      ++roles[player->type];
      const glm::vec3 pos = p->transform().position();
      EXPECT_LT(pos.z * side.attackSign, 0.0f) << "kick-off spot in the own half";
      EXPECT_LT(std::fabs(pos.x), 32.0f);
      EXPECT_NEAR(pos.y, 0.3f, 1e-4f) << "feet on the grass";
      // For a forward vector of length 1, 0.99 allows a turn of about 8 degrees away from the goal
      // line's direction.
      EXPECT_GT(p->transform().forward().z * side.attackSign, 0.99f) << "faces the goal it attacks";
      ASSERT_NE(player->goalPosition, nullptr);
      EXPECT_GT(player->goalPosition->position().z * side.attackSign, 49.0f);
      EXPECT_EQ(player->sphere, ball_);
      EXPECT_EQ(player->inGame, referee_);
      ASSERT_NE(player->headTransform, nullptr);
      EXPECT_EQ(player->headTransform->gameObject().name(), "Head");
      // Another player's head would have the right name as well; only the parent check ties the
      // head to this player.
      EXPECT_TRUE(player->headTransform->isChildOf(p->transform()));
      ASSERT_NE(player->hand_bone, nullptr);
      EXPECT_TRUE(player->hand_bone->isChildOf(p->transform()));
      EXPECT_NE(player->barTexture, nullptr);
      EXPECT_NE(player->barStaminaTexture, nullptr);
    }
    // The three counts add up to the ten players above, so no player can have another type. A role
    // nobody has reads as 0 from the map and fails here.
    EXPECT_EQ(roles[TypePlayer::DEFENDER], 4);
    EXPECT_EQ(roles[TypePlayer::MIDDLER], 4);
    EXPECT_EQ(roles[TypePlayer::ATTACKER], 2);
  }
}

TEST_F(MatchSceneTest, RefereeKnowsTheKickOffPairsTheBallTheClockTheKitsAndTheMenus) {
  ASSERT_NE(referee_->passer, nullptr);
  ASSERT_NE(referee_->passed, nullptr);
  ASSERT_NE(referee_->passer_oponent, nullptr);
  ASSERT_NE(referee_->passed_oponent, nullptr);
  EXPECT_EQ(referee_->passer->gameObject().tag(), "PlayerTeam1");
  EXPECT_EQ(referee_->passed->gameObject().tag(), "PlayerTeam1");
  EXPECT_EQ(referee_->passer_oponent->gameObject().tag(), "OponentTeam");
  EXPECT_EQ(referee_->passed_oponent->gameObject().tag(), "OponentTeam");
  EXPECT_NE(referee_->passer, referee_->passed);
  EXPECT_EQ(referee_->sphere, ball_);
  ASSERT_NE(referee_->center, nullptr);
  // The height of 0.5 is the grass at 0.3 plus the ball's radius of 0.2, so a ball put on this
  // spot rests on the ground.
  EXPECT_NEAR(glm::length(referee_->center->position() - glm::vec3(0.0f, 0.5f, 0.0f)), 0.0f, 1e-4f);
  ASSERT_NE(referee_->scorerTime, nullptr);
  // The factor is match time over playing time: 91 minutes / 4 minutes = 22.75. Changing the
  // length of play means changing this figure with it.
  EXPECT_NEAR(referee_->scorerTime->TRANSFORM_TIME, 22.75f, 1e-4f)
      << "91 minutes in four minutes of play";
  EXPECT_NE(referee_->scorerTime->gameObject().getComponent<engine::Text>(), nullptr);
  EXPECT_NE(world().findObjectOfType<ScoreHUD>(true), nullptr);
  EXPECT_NE(referee_->localMaterial, nullptr);
  EXPECT_NE(referee_->visitMaterial, nullptr);
  EXPECT_NE(referee_->localMaterial, referee_->visitMaterial);
  EXPECT_NE(referee_->flagPlayer, nullptr);
  EXPECT_NE(referee_->flagOpponent, nullptr);
  for (engine::GameObject* menu : {referee_->drawMenu, referee_->winMenu, referee_->loseMenu}) {
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->activeSelf()) << menu->name();
  }
  EXPECT_NE(referee_->audio, nullptr);
  // The camera script is looked up on the referee's own object, so both have to stay on the object
  // tagged MainCamera.
  const Camera_Script* camera = referee_->gameObject().getComponent<Camera_Script>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->target, &ball_->transform());
}

TEST_F(MatchSceneTest, BallMarkerAndControlsAreWired) {
  // The references are compared by address, so a second object with the same name or tag would not
  // satisfy them.
  EXPECT_EQ(ball_->shadowBall, &object("Ball Shadow").transform());
  engine::GameObject* marker = world().findWithTag("PlayerSelected");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(ball_->blobPlayerSelected, &marker->transform());

  const Pass_Script* pass = world().findObjectOfType<Pass_Script>(true);
  const Shoot_Script* shoot = world().findObjectOfType<Shoot_Script>(true);
  ASSERT_NE(pass, nullptr);
  ASSERT_NE(shoot, nullptr);
  // In these two scripts `sphere` is the ball's GameObject, whereas in the player, referee,
  // goalkeeper and goal-line scripts it is the Sphere component.
  EXPECT_EQ(pass->sphere, &ball_->gameObject());
  EXPECT_EQ(shoot->sphere, &ball_->gameObject());
  const engine::OnScreenStick* stick = world().findObjectOfType<engine::OnScreenStick>(true);
  ASSERT_NE(stick, nullptr) << "a finger can steer";
  EXPECT_NE(stick->knob, nullptr);
}

TEST_F(MatchSceneTest, TouchingThePassAndShootControlsSetsTheBallsFlags) {
  world().frame(1.0f / 60.0f);
  engine::UiSystem& ui = *engine::UiSystem::of(world());
  // The rectangle holds x, y, width and height, so one at (100, 50) sized 80 by 40 is touched at
  // (140, 70). Taking the point from the layout keeps the test valid when a control is moved.
  auto centre = [&](const char* name) {
    const glm::vec4 r = object(name).getComponent<engine::RectLayout>()->screenRect();
    return glm::vec2(r.x + r.z / 2, r.y + r.w / 2);
  };
  // The first argument identifies the finger, so a press and its release must use the same number.
  // The shoot control below gets a different one and counts as a separate touch.
  ui.pointerDown(1, centre("Pass Button"));
  EXPECT_TRUE(ball_->pressiPhonePassButton);
  ui.pointerUp(1, centre("Pass Button"));
  EXPECT_FALSE(ball_->pressiPhonePassButton) << "letting go withdraws a pass not yet made";

  ui.pointerDown(2, centre("Shoot Button"));
  EXPECT_TRUE(ball_->pressiPhoneShootButton);
  ui.pointerUp(2, centre("Shoot Button"));
  EXPECT_FALSE(ball_->pressiPhoneShootButton);
  // Letting go of shoot differs from letting go of pass: the pressed flag drops, but the ended
  // flag stays up to mark that a press was completed.
  EXPECT_TRUE(ball_->pressiPhoneShootButtonEnded);
}

TEST_F(MatchSceneTest, GoalLinesGoalsAndAreasBelongToTheirEnd) {
  // The visitors defend +z: their goal-line volumes carry "Corner_Oponent" and hand corners and
  // goal kicks to their goalkeeper, their area and their corner spots.
  const auto corners = world().findObjectsOfType<Corner_Script>(true);
  ASSERT_FALSE(corners.empty());
  int visitingEnd = 0;
  for (const Corner_Script* line : corners) {
    const engine::GameObject& o = line->gameObject();
    SCOPED_TRACE(o.name());
    // The sign of the end folds both ends onto positive z: a goal-kick spot at z = -44 at the
    // local end gives 44 and passes the same limit of 40 as one at z = 44.
    const float end = o.transform().position().z > 0.0f ? 1.0f : -1.0f;
    // Comparing the two conditions checks both directions: the tag must be present at the +z end
    // and absent at the other.
    EXPECT_EQ(o.tag() == "Corner_Oponent", end > 0.0f);
    if (end > 0.0f) ++visitingEnd;
    ASSERT_NE(line->goalKeeper, nullptr);
    EXPECT_EQ(line->goalKeeper->tag(), end > 0.0f ? "GoalKeeper_Oponent" : "GoalKeeper");
    ASSERT_NE(line->area, nullptr);
    EXPECT_GT(line->area->transform().position().z * end, 30.0f);
    ASSERT_NE(line->point_goalkick, nullptr);
    EXPECT_GT(line->point_goalkick->position().z * end, 40.0f);
    // The sign is reversed here because the kicker looks from the goal line back towards the
    // centre, against the direction of its own end.
    EXPECT_LT(line->point_goalkick->forward().z * end, -0.99f) << "the kicker faces the pitch";
    ASSERT_NE(line->downPosition, nullptr);
    ASSERT_NE(line->upPosition, nullptr);
    EXPECT_GT(line->downPosition->position().z * end, 49.0f);
    EXPECT_GT(line->upPosition->position().z * end, 49.0f);
    // The two corner spots must lie on opposite sides of x = 0. Which of them is on the positive
    // side is left open.
    EXPECT_NE(line->downPosition->position().x > 0.0f, line->upPosition->position().x > 0.0f);
    EXPECT_EQ(line->sphere, ball_);
  }
  // Together these two limits demand at least one volume at each end, without fixing how many
  // there are.
  EXPECT_GT(visitingEnd, 0);
  EXPECT_LT(visitingEnd, static_cast<int>(corners.size()));

  const auto goals = world().findObjectsOfType<Goal_Script>(true);
  ASSERT_EQ(goals.size(), 2u);
  for (const Goal_Script* goal : goals) {
    const float end = goal->gameObject().transform().position().z > 0.0f ? 1.0f : -1.0f;
    ASSERT_NE(goal->goalKeeper, nullptr);
    EXPECT_EQ(goal->goalKeeper->tag(), end > 0.0f ? "GoalKeeper_Oponent" : "GoalKeeper");
    EXPECT_EQ(goal->ingame, referee_);
    // The pointer is checked before its mesh is read, because a failed ASSERT leaves the test
    // while a failed EXPECT would carry on into the dereference.
    ASSERT_NE(goal->red, nullptr);
    EXPECT_NE(goal->red->mesh, nullptr);
  }
  EXPECT_NE(goals[0]->red, goals[1]->red) << "each net dents on its own";
}

TEST_F(MatchSceneTest, GoalkeepersHaveTheirFourDiveVolumes) {
  for (const char* tag : {"GoalKeeper", "GoalKeeper_Oponent"}) {
    SCOPED_TRACE(tag);
    engine::GameObject* keeperObject = world().findWithTag(tag);
    ASSERT_NE(keeperObject, nullptr);
    GoalKeeper_Script* keeper = keeperObject->getComponent<GoalKeeper_Script>();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->sphere, ball_);
    EXPECT_NE(keeper->hand_bone, nullptr);
    EXPECT_NE(keeper->centro_campo, nullptr);
    ASSERT_NE(keeper->capsuleCollider, nullptr);
    // The capsule must sit on the goalkeeper itself, not on one of the child objects that carry
    // the dive volumes.
    EXPECT_EQ(&keeper->capsuleCollider->gameObject(), keeperObject);
    // High and low volumes share the same two tags and differ only in their component type, so
    // each type is counted in a map of its own.
    std::map<std::string, int> high;
    std::map<std::string, int> low;
    for (const GoalKeeperJump* v : keeperObject->getComponentsInChildren<GoalKeeperJump>(true)) {
      EXPECT_EQ(v->goalKeeper, keeper);
      ++high[v->gameObject().tag()];
    }
    for (const GoalKeeperJump_Down* v :
         keeperObject->getComponentsInChildren<GoalKeeperJump_Down>(true)) {
      EXPECT_EQ(v->goalKeeper, keeper);
      ++low[v->gameObject().tag()];
    }
    // Comparing whole maps catches a missing volume, a duplicate and an unknown tag alike: a
    // second left volume would make its count 2, and a stray tag would add an entry.
    const std::map<std::string, int> one{{"GoalKeeper_Jump_Left", 1}, {"GoalKeeper_Jump_Right", 1}};
    EXPECT_EQ(high, one);
    EXPECT_EQ(low, one);
  }
}

TEST_F(MatchSceneTest, PlayersAreKinematicCapsulesAndTheBallIsDynamic) {
  for (const char* tag : {"PlayerTeam1", "OponentTeam", "GoalKeeper", "GoalKeeper_Oponent"}) {
    for (engine::GameObject* p : world().findAllWithTag(tag)) {
      SCOPED_TRACE(p->name());
      const engine::Rigidbody* body = p->getComponent<engine::Rigidbody>();
      ASSERT_NE(body, nullptr);
      // A kinematic body is not moved by forces or collisions, so the ball cannot push a player
      // away. The ball itself must be dynamic, since the restarts move it by force.
      EXPECT_TRUE(body->kinematic());
      // With a ball radius of 0.2, the capsule's radius must stay below 0.667 - 0.2 = 0.467: 0.4
      // passes and 0.5 fails.
      const engine::CapsuleCollider* capsule = p->getComponent<engine::CapsuleCollider>();
      ASSERT_NE(capsule, nullptr);
      EXPECT_FALSE(capsule->isTrigger);
      // A carried ball sits 0.667 ahead of the carrier's centre: the capsule must leave it free.
      EXPECT_LT(capsule->radius + 0.2f, 1.0f / 1.5f);
    }
  }
  const engine::Rigidbody* ball = ball_->gameObject().getComponent<engine::Rigidbody>();
  ASSERT_NE(ball, nullptr);
  EXPECT_FALSE(ball->kinematic());
  const engine::SphereCollider* shape = ball_->gameObject().getComponent<engine::SphereCollider>();
  ASSERT_NE(shape, nullptr);
  // The carrying limit above and the height of the centre spot both count on this radius, so a
  // change of ball size affects them as well.
  EXPECT_NEAR(shape->radius, 0.2f, 1e-4f);
}

TEST_F(MatchSceneTest, RestartForcesGiveFootballSpeeds) {
  // A force acts for one physics step: Δv = F·dt/m. The figures the referee and the goalkeeper
  // use must come out as the speeds of a real throw, corner and goal kick.
  const engine::Rigidbody* ball = ball_->gameObject().getComponent<engine::Rigidbody>();
  ASSERT_NE(ball, nullptr);
  // The step is read from the world because the speed gained grows with it: doubling the step
  // would double every figure below.
  const float step = world().time().fixedDeltaTime();
  EXPECT_NEAR(step, 0.02f, 1e-6f);
  struct Case {
    const char* restart;
    float force;
    float minSpeed;
    float maxSpeed;
  };
  const Case cases[] = {
      {"throw-in", 4000.0f, 8.0f, 13.0f},           {"corner", 7000.0f, 15.0f, 22.0f},
      {"weakest goal kick", 5000.0f, 10.0f, 16.0f}, {"strongest goal kick", 12000.0f, 25.0f, 35.0f},
      {"goalkeeper throw", 5000.0f, 10.0f, 16.0f},
  };
  for (const Case& c : cases) {
    // A ball of mass 8 gives 4000 * 0.02 / 8 = 10 for the throw-in, 17.5 for the corner and 30 for
    // the strongest goal kick, all within range. Taken together the ranges only admit a mass from
    // about 6.86, set by the strongest goal kick, to about 9.33, set by the corner.
    const float dv = c.force * step / ball->mass;
    EXPECT_GE(dv, c.minSpeed) << c.restart;
    EXPECT_LE(dv, c.maxSpeed) << c.restart;
  }
}

TEST_F(MatchSceneTest, FirstFrameStagesTheLocalKickOff) {
  // A single frame has to be enough for the referee to reach the kick-off state and give the ball
  // to its passer; nothing here sets that up by hand.
  world().frame(1.0f / 60.0f);
  EXPECT_EQ(referee_->state, InGameState::PREPARE_TO_KICK_OFF);
  ASSERT_NE(ball_->owner, nullptr);
  EXPECT_EQ(ball_->owner, &referee_->passer->gameObject());
  EXPECT_EQ(referee_->passer->state, Player_State::KICK_OFFER);
  const glm::vec3 ball = ball_->transform().position();
  // The ball now belongs to the passer, so it only has to lie near the centre spot, with more room
  // along the pitch than across it.
  EXPECT_NEAR(ball.x, 0.0f, 1.0f);
  EXPECT_NEAR(ball.z, 0.0f, 1.5f);
}

}  // namespace
