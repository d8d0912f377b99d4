#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/world.hpp"
#include "engine/scene/build_list.hpp"
#include "engine/scene/component_registry.hpp"

namespace engine {

/// Loads scenes by name or build position; one scene is loaded at a time.
///
/// A load replaces the current scene: the next scene is built first, and only when its files
/// are sound are the objects of the current one removed (all but those kept with
/// World::dontDestroyOnLoad, which keep their state); then the new scene's onCreate and onEnable
/// run. A load asked for during a frame happens at the end of that frame (the last request of
/// the frame wins); between frames it happens at once; one asked for while a scene is being
/// loaded (from an onEnable of the new scene) follows right after. A load that fails logs an
/// error and leaves the current scene running, and tells the load-failure listener, if one is
/// set, so that the game can show it.
///
/// Scene "NAME" is the file `sceneDir`/NAME.json; the build list is `sceneDir`/build_list.json;
/// prefabs are read from `sceneDir`/../prefabs unless setPrefabDir says otherwise.
class SceneManager : public EngineSystem {
 public:
  /// Reads the build list; a malformed one throws SceneError, a missing one is an empty list.
  SceneManager(World& world, ComponentRegistry& registry, std::filesystem::path sceneDir);

  /// Adds the manager to the world (once; a second call returns the first manager).
  static SceneManager& install(World& world, ComponentRegistry& registry,
                               std::filesystem::path sceneDir);
  static SceneManager* of(const World& world);

  void loadScene(const std::string& name);
  void loadScene(int buildPosition);

  /// `scene` is the name asked for (or the build position as text), `file` the file at fault,
  /// `error` the logged message.
  using LoadFailed = std::function<void(const std::string& scene, const std::string& file,
                                        const std::string& error)>;
  /// Called after a load asked for with loadScene has failed (loadSceneNow reports to its caller
  /// instead).
  void setLoadFailedListener(LoadFailed listener) { loadFailed_ = std::move(listener); }
  /// Loads at once, for the application between frames. On failure returns false and puts the
  /// SceneError text in `error` (logged instead when `error` is null); refused during a frame.
  bool loadSceneNow(const std::string& name, std::string* error = nullptr);
  bool loadSceneNow(int buildPosition, std::string* error = nullptr);

  /// Loaded scenes: 1 while a scene is loaded, 0 before the first load.
  int sceneCount() const { return loaded_ ? 1 : 0; }
  /// Empty before the first load.
  const std::string& activeSceneName() const { return activeName_; }
  /// -1 when no scene is loaded or the loaded one is not in the build list.
  int activeBuildPosition() const { return activePosition_; }
  int buildCount() const { return buildList_.count(); }
  /// Empty when the position is out of range.
  std::string sceneNameAt(int position) const { return buildList_.nameAt(position); }
  int buildPositionOf(const std::string& name) const { return buildList_.positionOf(name); }

  const std::filesystem::path& sceneDir() const { return sceneDir_; }
  const std::filesystem::path& prefabDir() const { return prefabDir_; }
  void setPrefabDir(std::filesystem::path dir) { prefabDir_ = std::move(dir); }
  std::filesystem::path scenePath(const std::string& name) const;

 private:
  struct Request {
    std::string name;
    int position = -1;
    bool byPosition = false;
  };

  void request(Request r);
  void drainPending();
  bool perform(const Request& r, std::string* error);
  bool loadNow(Request r, std::string* error);

  World& world_;
  ComponentRegistry& registry_;
  std::filesystem::path sceneDir_;
  std::filesystem::path prefabDir_;
  std::filesystem::path buildListFile_;
  BuildList buildList_;
  std::optional<Request> pending_;
  LoadFailed loadFailed_;
  bool queued_ = false;
  bool loading_ = false;
  bool loaded_ = false;
  std::string activeName_;
  int activePosition_ = -1;
};

}  // namespace engine
