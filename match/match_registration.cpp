#include "match/match_registration.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/resources/resource_field.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/image.hpp"
#include "match/area_script.hpp"
#include "match/banda_script.hpp"
#include "match/corner_script.hpp"
#include "match/goal_keeper_jump.hpp"
#include "match/goal_keeper_jump_down.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/goal_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/joystick_script.hpp"
#include "match/match_clock.hpp"
#include "match/pass_script.hpp"
#include "match/player_script.hpp"
#include "match/shoot_script.hpp"
#include "match/sphere.hpp"

namespace engine {

/// The stick holder's boundary is written {"min": [x, y], "max": [x, y]}; keys left out keep 0.
template <>
struct FieldTraits<Joystick_Script::Boundary> {
  static void read(const nlohmann::json& j, Joystick_Script::Boundary& out, BindContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an object with \"min\" and \"max\"");
    const std::string base = ctx.field;
    for (const auto& [key, value] : j.items()) {
      ctx.field = base + "." + key;
      if (key == "min") {
        FieldTraits<glm::vec2>::read(value, out.min, ctx);
      } else if (key == "max") {
        FieldTraits<glm::vec2>::read(value, out.max, ctx);
      } else {
        ctx.fail("unknown key; expected \"min\" or \"max\"");
      }
    }
    ctx.field = base;
  }
};

}  // namespace engine

namespace {

void registerEnums(engine::ComponentRegistry& registry) {
  registry.addEnum<InGameState>({{"PLAYING", 0},
                                 {"PREPARE_TO_KICK_OFF", 1},
                                 {"KICK_OFF", 2},
                                 {"GOAL", 3},
                                 {"THROW_IN", 4},
                                 {"THROW_IN_CHASING", 5},
                                 {"THROW_IN_DOING", 6},
                                 {"THROW_IN_DONE", 7},
                                 {"CORNER", 8},
                                 {"CORNER_CHASING", 9},
                                 {"CORNER_DOING", 10},
                                 {"CORNER_DOING_2", 11},
                                 {"CORNER_DONE", 12},
                                 {"GOAL_KICK", 13},
                                 {"GOAL_KICK_RUNNING", 14},
                                 {"GOAL_KICK_KICKING", 15}});
  registry.addEnum<Player_State>({{"PREPARE_TO_KICK_OFF", 0},
                                  {"KICK_OFFER", 1},
                                  {"RESTING", 2},
                                  {"GO_ORIGIN", 3},
                                  {"CONTROLLING", 4},
                                  {"PASSING", 5},
                                  {"SHOOTING", 6},
                                  {"MOVE_AUTOMATIC", 7},
                                  {"ONE_STEP_BACK", 8},
                                  {"STOLE_BALL", 9},
                                  {"OPONENT_ATTACK", 10},
                                  {"PICK_BALL", 11},
                                  {"CHANGE_DIRECTION", 12},
                                  {"THROW_IN", 13},
                                  {"CORNER_KICK", 14},
                                  {"TACKLE", 15}});
  registry.addEnum<TypePlayer>({{"DEFENDER", 0}, {"MIDDLER", 1}, {"ATTACKER", 2}});
  registry.addEnum<GoalKeeper_State>({{"RESTING", 0},
                                      {"GO_ORIGIN", 1},
                                      {"STOLE_BALL", 2},
                                      {"GET_BALL_DOWN", 3},
                                      {"UP_WITH_BALL", 4},
                                      {"PASS_HAND", 5},
                                      {"GOAL_KICK", 6},
                                      {"JUMP_LEFT", 7},
                                      {"JUMP_RIGHT", 8},
                                      {"JUMP_LEFT_DOWN", 9},
                                      {"JUMP_RIGHT_DOWN", 10}});
}

void registerReferee(engine::ComponentRegistry& registry) {
  using R = InGameState_Script;
  registry.add<R>("InGameState_Script")
      .field("passer", &R::passer)
      .field("passed", &R::passed)
      .field("passer_oponent", &R::passer_oponent)
      .field("passed_oponent", &R::passed_oponent)
      .field("scoredbylocal", &R::scoredbylocal)
      .field("scoredbyvisiting", &R::scoredbyvisiting)
      .field("state", &R::state)
      .field("players", &R::players)
      .field("oponents", &R::oponents)
      .field("keeper", &R::keeper)
      .field("keeper_oponent", &R::keeper_oponent)
      .field("lastTouched", &R::lastTouched)
      .field("timeToChangeState", &R::timeToChangeState)
      .field("positionSide", &R::positionSide)
      .field("sphere", &R::sphere)
      .field("center", &R::center)
      .field("target_throw_in", &R::target_throw_in)
      .field("whoLastTouched", &R::whoLastTouched)
      .field("candidateToThrowIn", &R::candidateToThrowIn)
      .field("timeToSaqueOponent", &R::timeToSaqueOponent)
      .field("cornerSource", &R::cornerSource)
      .field("areaCorner", &R::areaCorner)
      .field("goal_kick", &R::goal_kick)
      .field("goalKeeper", &R::goalKeeper)
      .field("cornerTrigger", &R::cornerTrigger)
      .field("timeToKickOff", &R::timeToKickOff)
      .field("score_local", &R::score_local)
      .field("score_visiting", &R::score_visiting)
      .field("scorerTime", &R::scorerTime)
      .field("bFirstHalf", &R::bFirstHalf)
      .field("localMaterial", &R::localMaterial)
      .field("visitMaterial", &R::visitMaterial)
      .field("flagPlayer", &R::flagPlayer)
      .field("flagOpponent", &R::flagOpponent)
      .field("drawMenu", &R::drawMenu)
      .field("loseMenu", &R::loseMenu)
      .field("winMenu", &R::winMenu)
      .field("audio", &R::audio)
      .method("initialize", &R::initialize);
}

void registerBallAndPlayers(engine::ComponentRegistry& registry) {
  registry.add<Sphere>("Sphere")
      .field("owner", &Sphere::owner)
      .field("inputPlayer", &Sphere::inputPlayer)
      .field("players", &Sphere::players)
      .field("oponents", &Sphere::oponents)
      .field("shadowBall", &Sphere::shadowBall)
      .field("blobPlayerSelected", &Sphere::blobPlayerSelected)
      .field("timeToSelectAgain", &Sphere::timeToSelectAgain)
      .field("lastCandidatePlayer", &Sphere::lastCandidatePlayer)
      .field("fHorizontal", &Sphere::fHorizontal)
      .field("fVertical", &Sphere::fVertical)
      .field("bPassButton", &Sphere::bPassButton)
      .field("bShootButton", &Sphere::bShootButton)
      .field("bShootButtonFinished", &Sphere::bShootButtonFinished)
      .field("pressiPhoneShootButton", &Sphere::pressiPhoneShootButton)
      .field("pressiPhonePassButton", &Sphere::pressiPhonePassButton)
      .field("pressiPhoneShootButtonEnded", &Sphere::pressiPhoneShootButtonEnded)
      .field("inGame", &Sphere::inGame)
      .field("timeShootButtonPressed", &Sphere::timeShootButtonPressed);

  using P = Player_Script;
  registry.add<P>("Player_Script")
      .field("type", &P::type)
      .field("Speed", &P::Speed)
      .field("actualVelocityPlayer", &P::actualVelocityPlayer)
      .field("sphere", &P::sphere)
      .field("resetPosition", &P::resetPosition)
      .field("initialPosition", &P::initialPosition)
      .field("goalPosition", &P::goalPosition)
      .field("headTransform", &P::headTransform)
      .field("temporallyUnselectable", &P::temporallyUnselectable)
      .field("timeToBeSelectable", &P::timeToBeSelectable)
      .field("maxDistanceFromPosition", &P::maxDistanceFromPosition)
      .field("state", &P::state)
      .field("hand_bone", &P::hand_bone)
      .field("inGame", &P::inGame)
      .field("barTexture", &P::barTexture)
      .field("barStaminaTexture", &P::barStaminaTexture)
      .field("stamina", &P::stamina);
}

void registerGoalkeepers(engine::ComponentRegistry& registry) {
  using K = GoalKeeper_Script;
  registry.add<K>("GoalKeeper_Script")
      .field("state", &K::state)
      .field("centro_campo", &K::centro_campo)
      .field("sphere", &K::sphere)
      .field("initial_Position", &K::initial_Position)
      .field("hand_bone", &K::hand_bone)
      .field("capsuleCollider", &K::capsuleCollider);
  registry.add<GoalKeeperJump>("GoalKeeperJump").field("goalKeeper", &GoalKeeperJump::goalKeeper);
  registry.add<GoalKeeperJump_Down>("GoalKeeperJump_Down")
      .field("goalKeeper", &GoalKeeperJump_Down::goalKeeper);
}

void registerPitchVolumes(engine::ComponentRegistry& registry) {
  registry.add<Goal_Script>("Goal_Script")
      .field("sphere", &Goal_Script::sphere)
      .field("goalKeeper", &Goal_Script::goalKeeper)
      .field("ingame", &Goal_Script::ingame)
      .field("red", &Goal_Script::red)
      .field("arrayOriginalVertices", &Goal_Script::arrayOriginalVertices);
  registry.add<Corner_Script>("Corner_Script")
      .field("downPosition", &Corner_Script::downPosition)
      .field("upPosition", &Corner_Script::upPosition)
      .field("area", &Corner_Script::area)
      .field("point_goalkick", &Corner_Script::point_goalkick)
      .field("goalKeeper", &Corner_Script::goalKeeper)
      .field("sphere", &Corner_Script::sphere);
  registry.add<Banda_Script>("Banda_Script").field("sphere", &Banda_Script::sphere);
  registry.add<Area_Script>("Area_Script");
}

void registerControls(engine::ComponentRegistry& registry) {
  registry.add<Shoot_Script>("Shoot_Script")
      .field("sphere", &Shoot_Script::sphere)
      .method("AddEvents", &Shoot_Script::AddEvents)
      .method("OnPointerDown", &Shoot_Script::OnPointerDown)
      .method("OnPointerUp", &Shoot_Script::OnPointerUp)
      .method("OnPointerExit", &Shoot_Script::OnPointerExit)
      .method("shootButtonPress", &Shoot_Script::shootButtonPress);
  registry.add<Pass_Script>("Pass_Script")
      .field("sphere", &Pass_Script::sphere)
      .method("PassButton", &Pass_Script::PassButton)
      .method("passButtonPress", &Pass_Script::passButtonPress);

  using J = Joystick_Script;
  registry.add<J>("Joystick_Script")
      .field("touchPad", &J::touchPad)
      .field("position", &J::position)
      .field("deadZone", &J::deadZone)
      .field("normalize", &J::normalize)
      .field("tapCount", &J::tapCount)
      .field("lastFingerId", &J::lastFingerId)
      .field("tapTimeWindow", &J::tapTimeWindow)
      .field("guiBoundary", &J::guiBoundary);
  registry.add<Jump_Button>("Jump_Button").field("player", &Jump_Button::player);
  registry.add<CommonOnScreenControl>("CommonOnScreenControl");
}

}  // namespace

void registerMatchComponents(engine::ComponentRegistry& registry) {
  registerEnums(registry);
  registerReferee(registry);
  registerBallAndPlayers(registry);
  registerGoalkeepers(registry);
  registerPitchVolumes(registry);
  registerControls(registry);
}
