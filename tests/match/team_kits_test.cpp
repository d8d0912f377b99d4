/*
 * Checks what the first step of a match makes of the stored team choice: the textures on the two
 * team materials and the two goalkeepers, and the sprites on the two flag widgets. KitMatch builds
 * the asset root, the resources and the widgets; a test then writes its keys to the store, steps
 * once and compares pointers. The keys have to be in the store before that step, because it is the
 * only one a test takes. Expected results are indices into the fixture's own vectors, so the order
 * in which the fixture fills them matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/resources/material.hpp"
#include "engine/resources/resources.hpp"
#include "engine/resources/sprite.hpp"
#include "engine/resources/texture.hpp"
#include "engine/store/preference_store.hpp"
#include "engine/ui/image.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/in_game_state_script.hpp"
#include "tests/match/match_fixture.hpp"
#include "tests/temp_folder.hpp"

namespace {

// One opaque white pixel, four bytes for a 1 by 1 image. The textures all look the same, so the
// tests tell them apart by address, never by content.
std::unique_ptr<engine::Texture> solidTexture(const std::string& name) {
  return std::make_unique<engine::Texture>(name, 1, 1,
                                           std::vector<unsigned char>{255, 255, 255, 255});
}

/// The match fixture dressed for kits: an asset root with three kit textures and a broken one, a
/// flag set of `flagCount` entries, shared team materials, a material per goalkeeper model
/// (both sharing one asset) and the two flag widgets showing a placeholder.
class KitMatch {
 public:
  // The default of 17 entries is just enough for team ids 0 to 15, which show entries 1 to 16.
  explicit KitMatch(int flagCount = 17)
      : root_(kitRoot()), f(MatchFixtureOptions{.assets = root_}) {
    engine::Resources& res = *engine::Resources::of(f.world);
    // This order fixes the indices the cases use: 0 is spain, 1 is chile, 2 is wales. No test
    // selects wales, so it can serve as the starting kit everywhere, and any material that still
    // has it was not dressed.
    for (const char* kit : {"uniform_spain", "uniform_chile", "uniform_wales"}) {
      textures.push_back(
          res.add<engine::Texture>(std::string("Textures/") + kit, solidTexture(kit)));
    }
    engine::Texture* sheet = res.add<engine::Texture>("flag_sheet", solidTexture("flag_sheet"));
    for (int i = 0; i < flagCount; ++i) {
      // The sprites share the one key "flags" and are told apart by their order, so flags[5] is
      // "flag5". With a count of 0 the loop adds nothing and the key does not exist.
      flags.push_back(res.add<engine::Sprite>(
          "flags", std::make_unique<engine::Sprite>("flag" + std::to_string(i), sheet,
                                                    engine::PixelRect{i, 0, 1, 1})));
    }
    // Kept under a key of its own, so that it does not count as an entry of the flag set.
    placeholder = res.add<engine::Sprite>(
        "placeholder", std::make_unique<engine::Sprite>("placeholder", sheet, engine::PixelRect{}));

    engine::Material* keeperKit = res.add<engine::Material>(
        "keeper_kit", std::make_unique<engine::Material>("keeper_kit", textures[2]));
    keeperShared = keeperKit;
    for (GoalKeeper_Script* k : {f.keeper, f.keeperOponent}) {
      engine::GameObject& model = addObject(f.world, k->gameObject().name() + "_model", "Untagged",
                                            k->transform().position(), &k->gameObject());
      model.addComponent<engine::MeshRenderer>().material = keeperKit;
    }
    // Both team materials start with a texture, so finding null after the step proves that it was
    // taken off.
    localMaterial = std::make_unique<engine::Material>("local_kit", textures[2]);
    visitMaterial = std::make_unique<engine::Material>("visit_kit", textures[2]);
    f.referee->localMaterial = localMaterial.get();
    f.referee->visitMaterial = visitMaterial.get();

    // The loop runs over the addresses of the referee's two pointers, so that it can fill them in
    // place.
    for (engine::Image** widget : {&f.referee->flagPlayer, &f.referee->flagOpponent}) {
      engine::GameObject& o = addObject(f.world, "Flag", "Untagged", glm::vec3(0.0f));
      *widget = &o.addComponent<engine::Image>();
      (*widget)->sprite = placeholder;
    }
  }
  // The overload with an error code does not throw when the folder cannot be removed, which
  // matters in a destructor.
  ~KitMatch() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Goes through the renderer's current material, so it sees a copy that was put there in place of
  // the shared one.
  engine::Texture* keeperTexture(GoalKeeper_Script* k) const {
    return k->gameObject().getComponentInChildren<engine::MeshRenderer>()->material->mainTexture;
  }

  // Static because it runs in the initialiser list, before the other members exist. The folder has
  // to be made before the file, as a stream creates no directories, and the temporary stream is
  // closed by the end of its statement, before the world is built.
  static std::filesystem::path kitRoot() {
    const auto root = test_support::makeUniqueFolder("nutmeg-kits");
    std::filesystem::create_directories(root / "Textures");
    std::ofstream(root / "Textures" / "uniform_broken.png") << "this is not an image";
    return root;
  }

 private:
  // The asset root comes first: the fixture's world reads its textures from there.
  std::filesystem::path root_;

 public:
  MatchFixture f;
  std::vector<engine::Texture*> textures;
  std::vector<engine::Sprite*> flags;
  engine::Sprite* placeholder = nullptr;
  engine::Material* keeperShared = nullptr;
  std::unique_ptr<engine::Material> localMaterial;
  std::unique_ptr<engine::Material> visitMaterial;
};

// A missing id acts like id 0 and shows entry 0 + 1, while a missing kit name gives no texture at
// all.
TEST(TeamKits, EmptyStoreLeavesBothKitsBareAndShowsTeamZerosFlag) {
  KitMatch m;
  m.f.step();
  EXPECT_EQ(m.localMaterial->mainTexture, nullptr);
  EXPECT_EQ(m.visitMaterial->mainTexture, nullptr);
  EXPECT_EQ(m.keeperTexture(m.f.keeper), nullptr);
  EXPECT_EQ(m.keeperTexture(m.f.keeperOponent), nullptr);
  EXPECT_EQ(m.f.referee->flagPlayer->sprite, m.flags[1]);
  EXPECT_EQ(m.f.referee->flagOpponent->sprite, m.flags[1]);
}

TEST(TeamKits, EachSideAndItsKeeperWearTheStoredKit) {
  struct Case {
    const char* name;
    const char* local;
    const char* visiting;
    int localTexture;  // index into textures, -1 for none
    int visitingTexture;
  };
  const Case cases[] = {
      {"two teams", "uniform_spain", "uniform_chile", 0, 1},
      {"the same team twice", "uniform_chile", "uniform_chile", 1, 1},
      {"a kit without a texture", "uniform_atlantis", "uniform_spain", -1, 0},
      {"a kit file that is not an image", "uniform_spain", "uniform_broken", 0, -1},
  };
  // A new match for each case, so no kit or stored key carries over from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitMatch m;
    m.f.store().setString("selected_team_player", c.local);
    m.f.store().setString("selected_team_opponent", c.visiting);
    m.f.step();
    auto texture = [&](int i) { return i < 0 ? nullptr : m.textures[static_cast<size_t>(i)]; };
    EXPECT_EQ(m.localMaterial->mainTexture, texture(c.localTexture));
    EXPECT_EQ(m.visitMaterial->mainTexture, texture(c.visitingTexture));
    EXPECT_EQ(m.keeperTexture(m.f.keeper), texture(c.localTexture));
    EXPECT_EQ(m.keeperTexture(m.f.keeperOponent), texture(c.visitingTexture));
    // Each keeper wears his own copy: the model material both started with is untouched.
    EXPECT_EQ(m.keeperShared->mainTexture, m.textures[2]);
  }
}

// The id itself is checked as well as the entry: id -1 would give entry 0, which exists, yet the
// placeholder stays. With 6 flags, id 3 shows entry 4, but id 5 would need entry 6, one past the
// last.
TEST(TeamKits, FlagsShowEntryIdPlusOneAndIgnoreIdsOutsideTheTable) {
  struct Case {
    const char* name;
    int flagCount;
    int localId;
    int visitingId;
    int localEntry;  // -1 keeps the placeholder
    int visitingEntry;
  };
  const Case cases[] = {
      {"first and last team", 17, 0, 15, 1, 16},
      {"the same team twice", 17, 4, 4, 5, 5},
      {"16 and -1 are no teams", 17, 16, -1, -1, -1},
      {"a flag set too short for the team", 6, 3, 5, 4, -1},
      {"no flag set at all", 0, 2, 3, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitMatch m(c.flagCount);
    m.f.store().setInt("selected_team_player_id", c.localId);
    m.f.store().setInt("selected_team_opponent_id", c.visitingId);
    m.f.step();
    auto entry = [&](int i) { return i < 0 ? m.placeholder : m.flags[static_cast<size_t>(i)]; };
    EXPECT_EQ(m.f.referee->flagPlayer->sprite, entry(c.localEntry));
    EXPECT_EQ(m.f.referee->flagOpponent->sprite, entry(c.visitingEntry));
  }
}

}  // namespace
