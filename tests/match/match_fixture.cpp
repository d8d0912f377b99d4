/*
 * Builds a small match world object by object for tests that drive the referee, then steps it
 * frame by frame and reads its trace back. The constructor installs the game systems first, then
 * adds the ground, centre spot, ball, players, goalkeepers and clock, and wires the referee last
 * because it is handed pointers to several of those. The fixture keeps plain pointers to objects
 * and components that were created through the world, so they are only good while those objects
 * exist.
 */
#include "tests/match/match_fixture.hpp"

#include <string>
#include <utility>

#include "engine/animation/animation.hpp"
#include "engine/animation/clip_set.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/store/preference_service.hpp"
#include "game/game_systems.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_clock.hpp"
#include "match/player_script.hpp"
#include "match/sphere.hpp"

namespace {

engine::GameObject& addPlayer(engine::World& world, const std::string& name, const std::string& tag,
                              glm::vec3 at, TypePlayer type,
                              const std::shared_ptr<const engine::ClipSet>& clips,
                              std::vector<Player_Script*>& team) {
  engine::GameObject& o = addObject(world, name, tag, at);
  // The hand is given in world space, offset from the player's spot: a player at (-8, 0.3, -10)
  // has its hand at (-7.7, 2.3, -9.8).
  addObject(world, name + "_hand", "Untagged", at + glm::vec3(0.3f, 2.0f, 0.2f), &o);
  o.addComponent<engine::Animation>().setClips(clips);
  auto& script = o.addComponent<Player_Script>();
  script.setEnabled(false);
  script.type = type;
  script.resetPosition = at;
  script.initialPosition = at;
  script.temporallyUnselectable = false;
  script.timeToBeSelectable = -1.0f;
  // Takes the first child as the hand, so the hand has to be created before any other child of the
  // player.
  script.hand_bone = &o.transform().children().front()->gameObject().transform();
  team.push_back(&script);
  return o;
}

GoalKeeper_Script& addKeeper(engine::World& world, const std::string& tag, glm::vec3 at,
                             const std::shared_ptr<const engine::ClipSet>& clips) {
  engine::GameObject& o = addObject(world, tag, tag, at);
  o.addComponent<engine::Animation>().setClips(clips);
  auto& script = o.addComponent<GoalKeeper_Script>();
  script.setEnabled(false);
  script.initial_Position = at;
  return script;
}

}  // namespace

engine::GameObject& addObject(engine::World& world, const std::string& name, const std::string& tag,
                              glm::vec3 position, engine::GameObject* parent) {
  engine::GameObject& o = world.createObject(name, parent);
  o.setTag(tag);
  o.transform().setPosition(position);
  return o;
}

std::shared_ptr<const engine::ClipSet> restartClips(const FixtureClips& lengths) {
  std::vector<engine::AnimationClip> clips;
  clips.emplace_back("rest", lengths.rest, true);
  clips.emplace_back("saque_banda", lengths.throwIn, false);
  clips.emplace_back("backwards", lengths.backwards, false);
  clips.emplace_back("saque_esquina", lengths.cornerKick, false);
  return std::make_shared<const engine::ClipSet>("restarts", std::move(clips));
}

MatchFixture::MatchFixture(MatchFixtureOptions options) {
  GameSystemsOptions systems;
  systems.assets = options.assets;
  auto trace = std::make_unique<std::ostringstream>();
  // The plain pointer is taken before the move, since the unique_ptr is null afterwards. The game
  // systems receive the stream, and traced() only reads it through this pointer.
  trace_ = trace.get();
  systems.trace = std::move(trace);
  installGameSystems(world, std::move(systems));

  // The box is 1 high and centred at 0.3 - 0.5 = -0.2, so it spans -0.7 to 0.3 and its top lies
  // exactly at kGround.
  engine::GameObject& ground =
      addObject(world, "Ground", "Untagged", glm::vec3(0.0f, kGround - 0.5f, 0.0f));
  ground.addComponent<engine::BoxCollider>().size = glm::vec3(400.0f, 1.0f, 400.0f);

  // One radius above the ground's top, 0.3 + 0.2 = 0.5, so the ball placed here touches the ground
  // without sinking into it.
  engine::GameObject& spot =
      addObject(world, "Centre", "Untagged", glm::vec3(0.0f, kGround + kBallRadius, 0.0f));
  centre = &spot.transform();

  ball = &addObject(world, "Ball", "Ball", centre->position());
  ballBody = &ball->addComponent<engine::Rigidbody>();
  ballBody->mass = 4.0f;
  ball->addComponent<engine::SphereCollider>().radius = kBallRadius;
  sphere = &ball->addComponent<Sphere>();
  sphere->setEnabled(false);

  const auto clips = restartClips(options.clips);
  const TypePlayer roles[] = {TypePlayer::DEFENDER, TypePlayer::MIDDLER, TypePlayer::ATTACKER};
  // Players fill rows of three, 8 apart across and 5 apart in depth. Player 4 has column 1 and row
  // 1, so it stands at x = 0, z = -15 as a MIDDLER. The row needs the integer division before the
  // cast.
  for (int i = 0; i < options.localPlayers; ++i) {
    const glm::vec3 at(-8.0f + 8.0f * static_cast<float>(i % 3), kGround,
                       -10.0f - 5.0f * static_cast<float>(i / 3));
    addPlayer(world, "Local" + std::to_string(i), "PlayerTeam1", at, roles[i % 3], clips, locals);
  }
  // The local layout turned half a circle about the centre spot: visitor 0 stands at (8, 10) in x
  // and z where local 0 stands at (-8, -10), with the same role.
  for (int i = 0; i < options.visitingPlayers; ++i) {
    const glm::vec3 at(8.0f - 8.0f * static_cast<float>(i % 3), kGround,
                       10.0f + 5.0f * static_cast<float>(i / 3));
    addPlayer(world, "Visitor" + std::to_string(i), "OponentTeam", at, roles[i % 3], clips,
              visitors);
  }
  keeper = &addKeeper(world, "GoalKeeper", glm::vec3(0.0f, kGround, -45.0f), clips);
  keeperOponent = &addKeeper(world, "GoalKeeper_Oponent", glm::vec3(0.0f, kGround, 45.0f), clips);

  engine::GameObject& clockObject = addObject(world, "Clock", "Untagged", glm::vec3(0.0f));
  clock = &clockObject.addComponent<MatchClock>();
  clock->setEnabled(false);

  camera = &addObject(world, "Main Camera", "MainCamera", glm::vec3(0.0f, 20.0f, -40.0f));
  referee = &camera->addComponent<InGameState_Script>();
  referee->sphere = sphere;
  referee->center = centre;
  referee->scorerTime = clock;
  // A kick-off pair takes two players. A side built with fewer leaves the referee's two pointers
  // for it unassigned here.
  if (locals.size() >= 2) {
    referee->passer = locals[0];
    referee->passed = locals[1];
  }
  if (visitors.size() >= 2) {
    referee->passer_oponent = visitors[0];
    referee->passed_oponent = visitors[1];
  }
}

MatchFixture::~MatchFixture() = default;

engine::PreferenceStore& MatchFixture::store() { return engine::PreferenceService::of(world); }

std::vector<nlohmann::json> MatchFixture::traced(const std::string& ev) const {
  std::vector<nlohmann::json> out;
  // Reads a copy of the whole text so far, so each call starts again at the first line and
  // repeated calls return earlier events too. A line that is not JSON throws out of this method.
  std::istringstream lines(trace_->str());
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json j = nlohmann::json::parse(line);
    if (ev.empty() || j.value("ev", "") == ev) out.push_back(std::move(j));
  }
  return out;
}

void MatchFixture::step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) world.frame(dt);
}

int MatchFixture::stepUntil(const std::function<bool()>& done, int maxFrames) {
  // The frame runs before the check, so a condition that already holds still costs one frame and
  // returns 1. A maxFrames of 0 returns -1 without stepping.
  for (int i = 1; i <= maxFrames; ++i) {
    world.frame(kFrame);
    if (done()) return i;
  }
  return -1;
}
