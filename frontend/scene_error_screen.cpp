/*
 * Puts an error panel on screen when the scene manager reports a failed load. install registers a
 * listener, which passes the scene, file and error text to show; that finds or builds the panel,
 * rewrites its label and activates it. The listener and the buttons hold the world by reference,
 * so it must outlive them.
 */
#include "frontend/scene_error_screen.hpp"

#include <spdlog/spdlog.h>

#include <filesystem>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "frontend/constants.hpp"
#include "frontend/scene_flow.hpp"
#include "notices/code_built_panel.hpp"

namespace scene_error_screen {

namespace {

constexpr const char* kObjectName = "Scene Error Screen";
// Above every scene's canvas; only the notice goes over it.
constexpr int kSortOrder = 150;
// What fits on one line of the panel; the log keeps the whole message.
constexpr size_t kReasonLength = 80;

// The folder and the file name: enough to find it under the game's assets.
std::string shortPath(const std::string& file) {
  // For example "data/scenes/menu.json" becomes "scenes/menu.json"; a path with no folder gives
  // the file name alone.
  const std::filesystem::path p(file);
  const std::filesystem::path parent = p.parent_path().filename();
  return parent.empty() ? p.filename().string() : (parent / p.filename()).string();
}

std::string shortReason(const std::string& error) {
  // The message starts with the file, which the screen already names.
  const size_t colon = error.find(": ");
  // Cuts at the first ": " only, so "menu.json: field: bad value" becomes "field: bad value"; text
  // without that mark stays whole.
  std::string reason = colon != std::string::npos ? error.substr(colon + 2) : error;
  // The dots count towards the limit: a reason of 100 characters keeps its first 77 and ends at
  // 80.
  if (reason.size() > kReasonLength) reason = reason.substr(0, kReasonLength - 3) + "...";
  return reason;
}

void show(engine::World& world, const std::string& scene, const std::string& file,
          const std::string& error) {
  spdlog::error("Scene error screen: '{}' could not be loaded from {}", scene, file);
  engine::GameObject* root = world.find(kObjectName, true);
  // The panel is hidden, not destroyed, by its own button, so a later failure that still finds it
  // does not build a second one.
  if (root == nullptr) {
    const auto built = code_built_panel::build(world, kObjectName, kSortOrder,
                                               {140.0f, 160.0f, 1000.0f, 400.0f}, true);
    root = built.root;
    if (auto* r = built.label->gameObject().getComponent<engine::RectLayout>()) {
      r->sizeDelta = {-40.0f, -140.0f};
      r->anchoredPosition = {0.0f, 60.0f};
    }
    code_built_panel::addButton(world, *built.panel, "Error Main Menu Button", "Main menu",
                                {-150.0f, -130.0f}, [&world, root] {
                                  // If the main menu fails to load as well, the listener activates
                                  // this same panel again with the new message.
                                  root->setActive(false);
                                  scene_flow::loadScene(world, Constants::SCENE_MAIN_MENU);
                                });
    code_built_panel::addButton(world, *built.panel, "Error Quit Button", "Quit", {150.0f, -130.0f},
                                [&world] { world.requestQuit(); });
  }
  // Runs for a new and a reused panel alike, so the text matches the latest failure. The check on
  // both names limits the rewrite to a "Label" directly under "Panel" and leaves other texts, such
  // as differently placed button captions, alone.
  for (engine::Text* text : root->getComponentsInChildren<engine::Text>(true)) {
    if (text->gameObject().name() == "Label" && text->gameObject().parent() != nullptr &&
        text->gameObject().parent()->name() == "Panel") {
      text->text = "The scene '" + scene + "' could not be loaded.\nFile: " + shortPath(file) +
                   "\n" + shortReason(error);
    }
  }
  root->setActive(true);
}

}  // namespace

void install(engine::World& world) {
  engine::SceneManager* scenes = engine::SceneManager::of(world);
  if (scenes == nullptr) return;
  scenes->setLoadFailedListener(
      [&world](const std::string& scene, const std::string& file, const std::string& error) {
        show(world, scene, file, error);
      });
}

}  // namespace scene_error_screen
