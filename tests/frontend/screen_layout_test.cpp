/*
 * Loads the listed scenes one after another in each window size and collects the widgets whose
 * screen rectangle leaves the window, then repeats the check with a notice and the scene error
 * screen raised. The fixture builds a new world, canvas and scene manager for each size. Misplaced
 * widgets are gathered over the whole run and asserted once at the end, so a failure names them
 * all; a scene that fails to load stops the test at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/animation_system.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/overlay_screen_canvas.hpp"
#include "engine/resources/resources.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/store/preference_service.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/scene_error_screen.hpp"
#include "game/game_systems.hpp"
#include "notices/in_game_notice.hpp"
#include "tests/monetisation/monetisation_test_support.hpp"

namespace {

struct WindowSize {
  const char* name;
  glm::vec2 px;
};
// googletest finds this by its name and signature and uses it to print the parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const WindowSize& size, std::ostream* os) { *os << size.name; }
// A desktop window, a phone held sideways and upright, the smallest and largest windows the
// game supports in both orientations.
const WindowSize kSizes[] = {{"1280x720", {1280, 720}},  {"844x390", {844, 390}},
                             {"390x844", {390, 844}},    {"320x480", {320, 480}},
                             {"480x320", {480, 320}},    {"3840x2160", {3840, 2160}},
                             {"2160x3840", {2160, 3840}}};

const char* const kScenes[] = {"SCENE0_Pre_Loader",      "TaptoPlay",
                               "SCENE1_Main_Menu",       "SCENE2_Select_Player",
                               "SCENE3_Select_Opponent", "SCENE4_Football_Match"};

// Every widget of every screen, shown or not (a panel opens later on the same layout), against
// a window of the given size.
class ScreenLayoutTest : public ::testing::TestWithParam<WindowSize> {
 protected:
  montest::FakePlatform platform;
  engine::ComponentRegistry registry;
  engine::World world;
  engine::OverlayScreenCanvas canvas;
  engine::SceneManager* scenes = nullptr;

  void SetUp() override {
    registerGameComponents(registry);
    canvas.setScreenSize(GetParam().px);
    world.setOverlayCanvas(&canvas);
    GameSystemsOptions options;
    options.assets = NUTMEG_ASSET_DIR;
    installGameSystems(world, std::move(options));
    scenes = &engine::SceneManager::install(world, registry,
                                            std::filesystem::path(NUTMEG_ASSET_DIR) / "scenes");
    scene_error_screen::install(world);
  }
  // Members are destroyed in reverse order, so the canvas goes before the world. Detaching it here
  // keeps the world from holding a dangling pointer while it is torn down.
  void TearDown() override { world.setOverlayCanvas(nullptr); }

  // "Scene: Object/Child" for every widget that leaves the window.
  std::vector<std::string> outside(const std::string& screen) const {
    std::vector<std::string> out;
    const glm::vec2 px = GetParam().px;
    for (engine::GameObject* o : world.objects(true)) {
      const auto* r = o->getComponent<engine::RectLayout>();
      // An object without a layout, or with one that belongs to no canvas, has no place on the
      // screen to check.
      if (r == nullptr || r->canvas() == nullptr) continue;
      const glm::vec4 rect = r->screenRect();
      constexpr float kSlack = 0.5f;
      // The rectangle holds x, y, width and height. In a 390 pixel wide window a widget at x 300
      // may be 90.4 wide, ending at 390.4, but not 90.6, which passes the limit of 390.5.
      if (rect.x < -kSlack || rect.y < -kSlack || rect.x + rect.z > px.x + kSlack ||
          rect.y + rect.w > px.y + kSlack) {
        std::string path = o->name();
        // Climbs to the root and puts each parent's name in front, so widgets of the same name can
        // be told apart.
        for (const engine::GameObject* p = o->parent(); p != nullptr; p = p->parent())
          path = p->name() + "/" + path;
        out.push_back(screen + ": " + path);
      }
    }
    return out;
  }
};

TEST_P(ScreenLayoutTest, EveryScreenKeepsAllOfItsWidgetsInsideTheWindow) {
  std::vector<std::string> faults;
  for (const char* scene : kScenes) {
    std::string error;
    ASSERT_TRUE(scenes->loadSceneNow(scene, &error)) << error;
    world.frame(1.0f / 60.0f);
    for (const auto& f : outside(scene)) faults.push_back(f);
  }
  // The screens the game raises by itself: a notice and the scene error screen.
  InGameNotice::show(world,
                     "This link could not be opened here (it is on the clipboard):\n"
                     "https://play.google.com/store/apps/details?id=com.nutmeg.football");
  // No such scene is in the list above. The load is only requested here, so a frame has to run
  // before the error screen is looked for.
  scenes->loadScene("SCENE9_Missing");
  world.frame(1.0f / 60.0f);
  ASSERT_NE(world.find("Scene Error Screen"), nullptr);
  for (const auto& f : outside("notice and error screen")) faults.push_back(f);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// Names of parameterised tests may hold only letters, digits and underscores; the prefix turns
// 844x390 into w844x390, so none starts with a digit.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayoutTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string("w") + info.param.name; });

}  // namespace
