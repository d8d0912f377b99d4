/*
 * Turns requests for a scene, by name or build position, into one replacement of the world's
 * current scene. Queued requests share the single slot pending_, which drainPending empties
 * through perform; immediate ones go from loadNow straight to perform. There the new objects are
 * built in an open batch, the old scene is cleared, and closing the batch runs the new callbacks.
 * While loading_ is set, further requests wait in the slot and immediate loads are refused.
 */
#include "engine/scene/scene_manager.hpp"

#include <spdlog/spdlog.h>

#include "engine/scene/contained_path.hpp"
#include "engine/scene/scene_loader.hpp"

namespace engine {

namespace {

// Clears a flag however the scope is left, so a throwing onCreate does not block later loads.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// The two derived paths read the member sceneDir_, not the moved-from parameter, so sceneDir_ has
// to stay declared before them.
SceneManager::SceneManager(World& world, ComponentRegistry& registry,
                           std::filesystem::path sceneDir)
    : world_(world),
      registry_(registry),
      sceneDir_(std::move(sceneDir)),
      prefabDir_(sceneDir_.parent_path() / "prefabs"),
      buildListFile_(sceneDir_ / "build_list.json") {
  std::error_code ec;
  if (std::filesystem::exists(buildListFile_, ec)) {
    buildList_ = BuildList::read(buildListFile_);
  } else {
    spdlog::warn("No build list at {}; scenes load by name only", buildListFile_.string());
  }
}

SceneManager& SceneManager::install(World& world, ComponentRegistry& registry,
                                    std::filesystem::path sceneDir) {
  if (SceneManager* existing = of(world)) {
    if (existing->sceneDir_ != sceneDir) {
      spdlog::warn("Scene manager already installed for {}; {} ignored",
                   existing->sceneDir_.string(), sceneDir.string());
    }
    return *existing;
  }
  return world.addSystem<SceneManager>(world, registry, std::move(sceneDir));
}

SceneManager* SceneManager::of(const World& world) { return world.system<SceneManager>(); }

std::filesystem::path SceneManager::scenePath(const std::string& name) const {
  return sceneDir_ / (name + ".json");
}

void SceneManager::loadScene(const std::string& name) { request(Request{name, -1, false}); }

// The flag, not the number, selects lookup by position: loadScene(-1) is reported as a missing
// build position, not as an empty name.
void SceneManager::loadScene(int buildPosition) { request(Request{"", buildPosition, true}); }

bool SceneManager::loadSceneNow(const std::string& name, std::string* error) {
  return loadNow(Request{name, -1, false}, error);
}

bool SceneManager::loadSceneNow(int buildPosition, std::string* error) {
  return loadNow(Request{"", buildPosition, true}, error);
}

void SceneManager::request(Request r) {
  pending_ = std::move(r);
  if (loading_) return;  // the load under way takes it up when it is done
  if (world_.inFrame()) {
    // One callback per frame is enough, since it reads pending_ only when it runs and so finds the
    // latest request.
    if (!queued_) {
      queued_ = true;
      world_.atEndOfFrame([this] {
        queued_ = false;
        drainPending();
      });
    }
    return;
  }
  drainPending();
}

void SceneManager::drainPending() {
  while (pending_ && !loading_) {
    // The slot is emptied before perform runs, so a request made by the new scene's callbacks
    // survives and gets the next turn of the loop.
    const Request r = std::move(*pending_);
    pending_.reset();
    perform(r, nullptr);
  }
}

bool SceneManager::loadNow(Request r, std::string* error) {
  const auto refuse = [&](const std::string& why) {
    if (error != nullptr) {
      *error = why;
    } else {
      spdlog::error("{}", why);
    }
    return false;
  };
  if (world_.inFrame()) return refuse("A scene cannot be loaded at once during a frame");
  if (loading_) return refuse("A scene cannot be loaded at once while another one is loading");
  const bool ok = perform(r, error);
  // Takes up what callbacks requested during this load; ok still reports only the scene asked for
  // here.
  drainPending();
  return ok;
}

bool SceneManager::perform(const Request& r, std::string* error) {
  FlagScope busy(loading_);
  std::string name = r.name;
  std::vector<GameObject*> roots;
  try {
    if (r.byPosition) {
      name = buildList_.nameAt(r.position);
      if (name.empty()) {
        throw SceneError(buildListFile_.string(), "", "",
                         "no scene at build position " + std::to_string(r.position) +
                             " (the build has " + std::to_string(buildList_.count()) + ")");
      }
    }
    if (name.empty()) throw SceneError("", "", "", "no scene name given");
    if (!isInsideFolder(scenePath(name), sceneDir_.parent_path())) {
      throw SceneError(scenePath(name).string(), "", "",
                       "scene '" + name + "' lies outside the asset folder");
    }
    SceneLoader loader(world_, registry_, prefabDir_);
    world_.beginBatch();
    try {
      roots = loader.build(scenePath(name), true);
    } catch (...) {
      // The batch is closed on failure too, or the world would stay in it; only a SceneError is
      // then turned into a false result, and other exceptions reach the caller.
      world_.endBatch();
      throw;
    }
  } catch (const SceneError& e) {
    if (error != nullptr) {
      *error = e.what();
    } else {
      // A position that matched no scene leaves name empty, so position 7 is reported as '7'.
      const std::string asked = name.empty() ? std::to_string(r.position) : name;
      spdlog::error("Scene '{}' not loaded, '{}' stays: {}", asked, activeName_, e.what());
      if (loadFailed_) {
        const std::string file = !e.file().empty()
                                     ? e.file()
                                     : (name.empty() ? buildListFile_ : scenePath(name)).string();
        loadFailed_(asked, file, e.what());
      }
    }
    return false;
  }
  // Nothing of the old scene is touched until the build has succeeded.
  world_.clearScene(roots);
  const std::string previous = activeName_;
  // Set before the batch closes, so the new scene's callbacks already see its own name and
  // position.
  loaded_ = true;
  activeName_ = name;
  activePosition_ = buildList_.positionOf(name);
  world_.markSceneStart();
  world_.beginSceneLoad();
  world_.endBatch();
  if (const std::string fault = world_.endSceneLoad(); !fault.empty()) {
    // A callback of the new scene failed. The scene it replaced is gone by now (its objects saw
    // their last callbacks before the new ones their first), so it is built again.
    for (GameObject* root : roots) world_.destroy(*root);
    // Drops a request the failed scene's callbacks made, which would otherwise replace the
    // restored scene.
    pending_.reset();
    const std::string message = scenePath(name).string() + ": " + fault;
    if (error != nullptr) {
      *error = message;
    } else {
      spdlog::error("Scene '{}' not loaded, '{}' stays: {}", name, previous, message);
    }
    activeName_.clear();
    activePosition_ = -1;
    loaded_ = false;
    // With A active and B failing, A is built again from its file. That nested call finds
    // activeName_ empty, so a failure of A ends there with no scene loaded instead of recursing.
    // Reloading A over itself is not retried.
    if (!previous.empty() && previous != name) {
      std::string again;
      if (!perform(Request{previous, -1, false}, &again)) {
        spdlog::error("Scene '{}' could not be built again: {}", previous, again);
      }
    }
    if (error == nullptr && loadFailed_) loadFailed_(name, scenePath(name).string(), message);
    return false;
  }
  spdlog::info("Scene '{}' loaded", name);
  return true;
}

}  // namespace engine
