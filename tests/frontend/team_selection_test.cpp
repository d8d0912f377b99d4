/*
 * Runs the player and opponent selection screens on a bare canvas and follows one choice to the
 * places it must reach: the current team, the two stored keys, the flag, the kit texture and the
 * labels. TeamScreen wires either screen to the same widgets, and expectShown checks the choice in
 * all those places but the labels. A screen picks its first team during the first frame, so stored
 * values and substitute assets have to be in place before that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/team_opponent_script.hpp"
#include "frontend/team_player_script.hpp"
#include "match/team_list.hpp"
#include "tests/frontend/frontend_test_support.hpp"

namespace {

/// One of the two team screens with its flag widget and the preview's kit material.
template <class Screen>
struct TeamScreen : fetest::FrontendWorld {
  engine::Image* flag = nullptr;
  engine::Text* name = nullptr;
  engine::Text* place = nullptr;
  engine::Material* kit = nullptr;
  Screen* screen = nullptr;

  explicit TeamScreen(const std::filesystem::path& assets = NUTMEG_ASSET_DIR)
      : FrontendWorld(assets) {
    engine::Resources& res = *engine::Resources::of(world);
    // The resources take over the material, so the fixture keeps a plain pointer that is valid as
    // long as the world's resources are.
    kit = res.adopt(std::make_unique<engine::Material>("preview kit"));
    engine::GameObject& canvas = world.createObject("Select Canvas");
    flag = &world.createObject("Flag", &canvas).addComponent<engine::Image>();
    name = &world.createObject("Team Name", &canvas).addComponent<engine::Text>();
    place = &world.createObject("Team Place", &canvas).addComponent<engine::Text>();
    screen = &add<Screen>(canvas, [&](Screen& s) {
      s.teamName = name;
      s.teamPlace = place;
      // The two screens name their flag and material fields differently. Only the branch for the
      // given screen is compiled; an ordinary if would not build for either.
      if constexpr (std::is_same_v<Screen, TeamPlayerScript>) {
        s.PlayerFlag = flag;
        s.localMaterial = kit;
      } else {
        s.opponentFlag = flag;
        s.visitMaterial = kit;
      }
    });
  }

  engine::Texture* kitTexture(const std::string& name) {
    return engine::Resources::of(world)->load<engine::Texture>("Textures/" + name);
  }
  // Teams do not start at the first entry of the sheet: team k uses entry k + 1, so team 0 has
  // entry 1 and team 15 has entry 16.
  engine::Sprite* flagEntry(size_t entry) {
    return engine::Resources::of(world)->loadAll<engine::Sprite>("flagsNew").at(entry);
  }
};

struct Keys {
  const char* id;
  const char* name;
};
constexpr Keys kPlayerKeys{"selected_team_player_id", "selected_team_player"};
constexpr Keys kOpponentKeys{"selected_team_opponent_id", "selected_team_opponent"};

template <class Screen>
void expectShown(TeamScreen<Screen>& f, const Keys& keys, int id) {
  // The store holds the kit name, such as uniform_chile, and not the label on the screen. The same
  // name also finds the texture.
  const std::string name(kTeams[static_cast<size_t>(id)].name);
  EXPECT_EQ(f.screen->currentTeam(), id);
  EXPECT_EQ(f.store().getInt(keys.id, -1), id);
  EXPECT_EQ(f.store().getString(keys.name), name);
  EXPECT_EQ(f.flag->sprite, f.flagEntry(static_cast<size_t>(id) + 1)) << name;
  EXPECT_EQ(f.kit->mainTexture, f.kitTexture(name)) << name;
  // Two missing textures would compare equal as null, so the line above proves nothing without
  // this one.
  EXPECT_NE(f.kit->mainTexture, nullptr) << name;
}

TEST(TeamSelection, ListsTheSixteenTeamsInOrderWithTheirFlags) {
  TeamScreen<TeamPlayerScript> f;
  f.frames(1);
  const auto& teams = f.screen->teams();
  ASSERT_EQ(teams.size(), 16u);
  for (size_t k = 0; k < teams.size(); ++k) {
    EXPECT_EQ(teams[k].getId(), static_cast<int>(k));
    EXPECT_EQ(teams[k].getName(), kTeams[k].name);
    EXPECT_EQ(teams[k].getIcon(), f.flagEntry(k + 1));
  }
  // The loop compares with kTeams and would follow a change there. These literals hold the order
  // and the stored names fixed.
  EXPECT_EQ(teams[4].getName(), "uniform_colambia");
  EXPECT_EQ(teams[15].getName(), "uniform_wales");
}

TEST(TeamSelection, EachScreenStoresItsFirstTeamOnEntryWhateverWasStoredBefore) {
  {
    TeamScreen<TeamPlayerScript> player;
    // Stored before the first frame, so the screen has an earlier choice in front of it that it
    // must overwrite.
    player.store().setInt("selected_team_player_id", 9);
    player.store().setString("selected_team_player", "uniform_italy");
    player.frames(1);
    expectShown(player, kPlayerKeys, 0);
  }
  TeamScreen<TeamOpponentScript> opponent;
  opponent.store().setInt("selected_team_opponent_id", 9);
  opponent.frames(1);
  // The opponent's screen starts at team 2, the player's at team 0.
  expectShown(opponent, kOpponentKeys, 2);
}

TEST(TeamSelection, ArrowsWrapRoundBothEndsAndStoreEveryStep) {
  {
    TeamScreen<TeamPlayerScript> f;
    f.frames(1);
    f.screen->arrowLeftPress();
    expectShown(f, kPlayerKeys, 15);
    EXPECT_EQ(f.store().getString("selected_team_player"), "uniform_wales");
    f.screen->arrowRightPress();
    expectShown(f, kPlayerKeys, 0);
    EXPECT_EQ(f.name->text, "Argentina");
    // The label counts from one, so team 0 reads 1 of 16 and team 3 reads 4 of 16.
    EXPECT_EQ(f.place->text, "1 / 16");
    for (int i = 0; i < 3; ++i) f.screen->arrowRightPress();
    expectShown(f, kPlayerKeys, 3);
    EXPECT_EQ(f.name->text, "Chile");
    EXPECT_EQ(f.place->text, "4 / 16");
  }
  TeamScreen<TeamOpponentScript> o;
  o.frames(1);
  // Sixteen steps are a full circle and end on team 2 again. The three steps left that follow go
  // through 1 and 0 to 15.
  for (int i = 0; i < 16; ++i) o.screen->arrowRightPress();
  expectShown(o, kOpponentKeys, 2);
  o.screen->arrowLeftPress();
  o.screen->arrowLeftPress();
  o.screen->arrowLeftPress();
  expectShown(o, kOpponentKeys, 15);
  EXPECT_EQ(o.name->text, "Wales");
  EXPECT_EQ(o.place->text, "16 / 16");
}

TEST(TeamSelection, NextAndBackOnlyChangeScene) {
  const struct {
    bool opponent;
    bool next;
    const char* scene;
  } cases[] = {{false, true, "SCENE3_Select_Opponent"},
               {false, false, "SCENE1_Main_Menu"},
               {true, true, "SCENE4_Football_Match"},
               {true, false, "SCENE2_Select_Player"}};
  for (const auto& c : cases) {
    std::unique_ptr<fetest::FrontendWorld> world;
    TeamSelectionScreen* screen = nullptr;
    if (c.opponent) {
      auto f = std::make_unique<TeamScreen<TeamOpponentScript>>();
      // The pointer is taken before the move, as f is empty afterwards. Moving the unique_ptr does
      // not move the screen itself, so the pointer stays good while world owns it.
      screen = f->screen;
      world = std::move(f);
    } else {
      auto f = std::make_unique<TeamScreen<TeamPlayerScript>>();
      screen = f->screen;
      world = std::move(f);
    }
    world->frames(1);
    c.next ? screen->nextScreen() : screen->previousScreen();
    // The new scene is looked for only after another frame, which gives the requested change time
    // to take place.
    world->frames(1);
    EXPECT_EQ(world->activeScene(), c.scene);
  }
}

/// An asset folder with a short flag sheet and only the kit of Argentina.
struct SparseAssets {
  montest::TempFolder folder;
  SparseAssets() { std::filesystem::create_directories(folder.path / "Textures"); }
};

TEST(TeamSelection, AMissingKitLeavesThePreviewUndressedAndAShortFlagSheetIsReported) {
  // Declared before the world so that the folder outlives it. It has no kits on disk; the test
  // adds the one texture and the flags to the resources by hand.
  SparseAssets assets;
  montest::LogCapture log;
  TeamScreen<TeamPlayerScript> f(assets.folder.path);
  engine::Resources& res = *engine::Resources::of(f.world);
  std::vector<unsigned char> pixels(4 * 4 * 4, 255);
  engine::Texture* argentina = res.add(
      "Textures/uniform_argentina", std::make_unique<engine::Texture>("argentina", 4, 4, pixels));
  // Three flags fill entries 0 to 2. Argentina takes entry 1 and Belgium entry 2, so the third
  // team asks for entry 3 and finds none.
  for (int i = 0; i < 3; ++i)
    res.add("flagsNew", std::make_unique<engine::Sprite>("flag", argentina, engine::PixelRect{}));
  f.frames(1);
  EXPECT_EQ(f.kit->mainTexture, argentina);
  f.screen->arrowRightPress();
  // The texture must be cleared, or Belgium would be previewed in Argentina's kit. The choice is
  // stored all the same.
  EXPECT_EQ(f.kit->mainTexture, nullptr);
  EXPECT_EQ(f.store().getString("selected_team_player"), "uniform_belgium");
  EXPECT_NE(f.flag->sprite, nullptr);
  f.screen->arrowRightPress();
  EXPECT_EQ(f.flag->sprite, nullptr);
  bool reported = false;
  for (const auto& line : log.lines())
    reported = reported || line.find("'flagsNew' holds 3 sprites") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
