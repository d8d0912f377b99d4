/*
 * Builds a small world holding a ball, a referee, a selection marker and a shadow, to which a test
 * adds players one at a time. The constructor installs the game systems first, then creates the
 * camera with the referee, then the ball, because the later objects are wired to the earlier ones
 * by raw pointer. Each added player is handed the same ball, referee, clips and bar textures, so
 * the players of one world share them. A test then sets fields or the stick and advances the world
 * by whole frames.
 */
#include "tests/match/player_world.hpp"

#include <utility>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/animation/animation_clip.hpp"
#include "engine/animation/clip_set.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/resources/texture.hpp"
#include "game/game_systems.hpp"
#include "match/in_game_state_script.hpp"
#include "match/player_script.hpp"
#include "match/sphere.hpp"

// Both starting clips take lengths.starting, so a player with the ball and one without it spend
// the same time getting under way. The looping clips and "fight" have fixed lengths that a caller
// can't change.
std::shared_ptr<const engine::ClipSet> footballerClips(const FootballerClipLengths& lengths) {
  std::vector<engine::AnimationClip> clips;
  clips.emplace_back("rest", 1.0f, true);
  clips.emplace_back("starting", lengths.starting, false);
  clips.emplace_back("starting_ball", lengths.starting, false);
  clips.emplace_back("running", 0.8f, true);
  clips.emplace_back("running_ball", 0.8f, true);
  clips.emplace_back("pass", lengths.pass, false);
  clips.emplace_back("shoot", lengths.shoot, false);
  clips.emplace_back("turn", lengths.turn, false);
  clips.emplace_back("tackle", lengths.tackle, false);
  clips.emplace_back("jump_backwards_bucle", lengths.jumpBackwards, false);
  clips.emplace_back("fight", 1.0f, false);
  return std::make_shared<const engine::ClipSet>("footballer", std::move(clips));
}

PlayerWorld::PlayerWorld(FootballerClipLengths clips) : clips_(footballerClips(clips)) {
  shotBar =
      std::make_unique<engine::Texture>("bar", 1, 1, std::vector<unsigned char>{255, 0, 0, 255});
  staminaBar = std::make_unique<engine::Texture>("bar_stamina", 1, 1,
                                                 std::vector<unsigned char>{0, 255, 0, 255});

  GameSystemsOptions options;
  options.assets = NUTMEG_ASSET_DIR;
  const GameSystems systems = installGameSystems(world, std::move(options));
  // The systems object is a local, but its members are references: the gravity set here reaches
  // the installed physics, and the input pointer kept below stays good after the constructor
  // returns.
  systems.physics.gravity = glm::vec3(0.0f);
  input = &systems.input;

  camera = &world.createObject("Main Camera");
  camera->setTag("MainCamera");
  camera->transform().setPosition(glm::vec3(0.0f, 10.0f, -30.0f));
  referee = &camera->addComponent<InGameState_Script>();
  referee->setEnabled(false);

  ball = &world.createObject("Ball");
  ball->setTag("Ball");
  // The centre is one radius up, 0.2, so the ball just touches the plane y = 0.
  ball->transform().setPosition(glm::vec3(0.0f, kBallRadius, 40.0f));
  ballBody = &ball->addComponent<engine::Rigidbody>();
  ballBody->mass = kBallMass;
  ballBody->useGravity = false;
  ball->addComponent<engine::SphereCollider>().radius = kBallRadius;
  sphere = &ball->addComponent<Sphere>();
  referee->sphere = sphere;

  engine::GameObject& blob = world.createObject("Player Selected");
  blob.setTag("PlayerSelected");
  marker = &blob.transform();
  shadow = &world.createObject("Ball Shadow").transform();
  sphere->shadowBall = shadow;
}

PlayerWorld::~PlayerWorld() = default;

Player_Script& PlayerWorld::addPlayer(const std::string& name, const std::string& tag,
                                      glm::vec3 position, float yawDegrees, bool solid) {
  engine::GameObject& body = world.createObject(name);
  body.setTag(tag);
  body.transform().setPosition(position);
  body.transform().setEulerAngles(glm::vec3(0.0f, yawDegrees, 0.0f));
  // The head is a child of the body, so it follows the player's moves and turns. It also serves as
  // the hand bone below, which puts both points 1.7 above the player's position.
  engine::GameObject& head = world.createObject("Head", &body);
  head.transform().setLocalPosition(glm::vec3(0.0f, 1.7f, 0.0f));

  body.addComponent<engine::Animation>().setClips(clips_);
  if (solid) {
    auto& rb = body.addComponent<engine::Rigidbody>();
    rb.setKinematic(true);
    auto& capsule = body.addComponent<engine::CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    // The centre is half the height, so the capsule stands on the player's origin; change the two
    // values together.
    capsule.center = glm::vec3(0.0f, 1.0f, 0.0f);
  }

  auto& player = body.addComponent<Player_Script>();
  player.sphere = sphere;
  player.inGame = referee;
  player.headTransform = &head.transform();
  player.hand_bone = &head.transform();
  player.barTexture = shotBar.get();
  player.barStaminaTexture = staminaBar.get();
  player.timeToBeSelectable = -1.0f;
  player.temporallyUnselectable = false;
  return player;
}

void PlayerWorld::step(int frames, float dt) {
  // A count of zero or less runs no frame.
  for (int i = 0; i < frames; ++i) world.frame(dt);
}

void PlayerWorld::setStick(float horizontal, float vertical) {
  input->setVirtualAxis("joystick", "Horizontal", horizontal);
  input->setVirtualAxis("joystick", "Vertical", vertical);
}
