#pragma once

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace engine {
class ClipSet;
class GameObject;
class PreferenceStore;
class Rigidbody;
class Transform;
}  // namespace engine

class GoalKeeper_Script;
class InGameState_Script;
class Player_Script;
class MatchClock;
class Sphere;

/// Clip lengths of the fixture's players and goalkeepers, seconds.
struct FixtureClips {
  float rest = 1.0f;
  float throwIn = 1.0f;
  float backwards = 0.5f;
  float cornerKick = 0.8f;
};

/// The clips a player or goalkeeper needs for the restarts, all playing once except "rest".
std::shared_ptr<const engine::ClipSet> restartClips(const FixtureClips& lengths = {});

struct MatchFixtureOptions {
  int localPlayers = 3;
  int visitingPlayers = 3;
  FixtureClips clips{};
  /// the world's asset folder
  std::filesystem::path assets = NUTMEG_ASSET_DIR;
};

/// A small match world built in code: the referee on the "MainCamera" object, a ball with Sphere,
/// Rigidbody and SphereCollider resting on a ground box, a few field players per side (with
/// hand bones and the restart clips), both goalkeepers and a clock, in the game's own world
/// (installGameSystems) with the store in memory.
///
/// Only the referee and the engine run: the ball's, the players', the goalkeepers' and the
/// clock's components are present for their fields but disabled, so a test drives the referee
/// alone and writes those fields itself. Every player starts selectable, at its kick-off spot
/// (its `resetPosition`). Locals stand at z < 0 and attack +z; the centre spot is the origin.
class MatchFixture {
 public:
  explicit MatchFixture(MatchFixtureOptions options = {});
  ~MatchFixture();
  MatchFixture(const MatchFixture&) = delete;
  MatchFixture& operator=(const MatchFixture&) = delete;

  /// seconds; one physics step per frame, so a force added in a frame shows after that frame
  static constexpr float kFrame = 0.02f;
  /// scene units; the ground's top
  static constexpr float kGround = 0.3f;
  static constexpr float kBallRadius = 0.2f;

  engine::World world;
  engine::GameObject* camera = nullptr;
  InGameState_Script* referee = nullptr;
  engine::GameObject* ball = nullptr;
  Sphere* sphere = nullptr;
  engine::Rigidbody* ballBody = nullptr;
  engine::Transform* centre = nullptr;
  std::vector<Player_Script*> locals;
  std::vector<Player_Script*> visitors;
  GoalKeeper_Script* keeper = nullptr;
  GoalKeeper_Script* keeperOponent = nullptr;
  MatchClock* clock = nullptr;

  engine::PreferenceStore& store();
  /// The lines the game's match trace has written so far whose "ev" is `ev` (every line when
  /// empty), parsed.
  std::vector<nlohmann::json> traced(const std::string& ev = "") const;
  void step(int frames = 1, float dt = kFrame);
  /// Steps until `done` holds (checked after every frame); returns the frames run, or -1 when
  /// `maxFrames` ran out first.
  int stepUntil(const std::function<bool()>& done, int maxFrames);

 private:
  const std::ostringstream* trace_ = nullptr;
};

/// A new object with a tag, placed at a world position (below `parent` when given).
engine::GameObject& addObject(engine::World& world, const std::string& name, const std::string& tag,
                              glm::vec3 position, engine::GameObject* parent = nullptr);
