/*
 * Loads JSON scenes into a World and checks what comes out: the object tree, bound component
 * fields, resolved references, the order of callbacks, and the SceneError raised when a load is
 * refused. The first fixture reads prepared scenes through one loader per test and looks objects
 * up by path. The second writes its own scenes and prefabs into a temporary folder and gives each
 * load a new World, so that a refused load must leave that world empty. In both, the component
 * types have to be registered before the first load, and callback order is read from a log shared
 * through the support code.
 */
#include "engine/scene/scene_loader.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "tests/engine/scene_test_support.hpp"

using engine::ComponentRegistry;
using engine::GameObject;
using engine::SceneError;
using engine::SceneLoader;
using engine::World;
using scenetest::dataDir;
using scenetest::log;
using scenetest::Probe;

namespace {

// Compares each axis on its own, because positions come out of transform arithmetic and need not
// match to the last bit. A miss on one axis does not hide the others.
void expectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SceneLoaderTest : public ::testing::Test {
 protected:
  // The loader member is already constructed when this body runs, so it is handed a registry that
  // is still empty. The types only have to be in place before the first load().
  SceneLoaderTest() {
    scenetest::registerTestComponents(registry);
    // The log is not a member of the fixture, so entries of an earlier test in the same process
    // would otherwise show up in this one.
    log().clear();
  }

  std::vector<GameObject*> load(const std::string& file) { return loader.load(dataDir() / file); }

  // Finds an object by its path from the scene root, inactive ones included.
  GameObject& at(const std::string& path) {
    // "Team/Player 2/Body" splits into the root "Team" and the rest "Player 2/Body". Without a
    // slash, find() gives npos and substr(0, npos) is the whole string, so a bare name is looked
    // up as it stands.
    const size_t slash = path.find('/');
    GameObject* root = world.find(path.substr(0, slash), true);
    // Throwing makes the test fail with the path in its message, where a null result would be
    // dereferenced by the caller.
    if (root == nullptr) throw std::runtime_error("no root for " + path);
    // Has to come before the child lookup: npos + 1 wraps to 0, so a bare root name would be
    // searched for again among the root's own children.
    if (slash == std::string::npos) return *root;
    engine::Transform* t = root->transform().find(path.substr(slash + 1));
    if (t == nullptr) throw std::runtime_error("no object " + path);
    return t->gameObject();
  }
  // Gives the first Probe when an object carries several, as "Ball" does. The result is
  // dereferenced unchecked, so the path must lead to an object that has one.
  Probe& probe(const std::string& path) { return *at(path).getComponent<Probe>(); }

  World world;
  ComponentRegistry registry;
  // Declared last because it is built from the two members above. Members are destroyed in reverse
  // order, so the loader also goes before the world and registry it was given.
  SceneLoader loader{world, registry, dataDir() / "prefabs"};
};

TEST_F(SceneLoaderTest, BuildsHierarchyTransformsAndFields) {
  const auto roots = load("hierarchy.json");
  // Fatal on purpose, since the lines below index into roots.
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->name(), "Pitch");
  EXPECT_EQ(roots[2]->name(), "Referee");

  GameObject& goal = at("Pitch/GoalLocal");
  EXPECT_EQ(goal.tag(), "Goal");
  EXPECT_EQ(goal.parent(), roots[0]);
  expectNear(goal.transform().position(), {10, 0, 5});
  expectNear(goal.transform().localScale(), {2, 1, 1});
  EXPECT_FALSE(at("Pitch/GoalVisit").activeSelf());
  EXPECT_EQ(at("Referee").tag(), "Untagged");

  Probe& ball = probe("Ball");
  EXPECT_EQ(ball.label, "ball");
  EXPECT_FLOAT_EQ(ball.speed, 2.5f);
  EXPECT_EQ(ball.count, 3);
  EXPECT_EQ(ball.small, 255);
  EXPECT_TRUE(ball.flag);
  // 128 / 255 is about 0.50196, the value an alpha byte of 0x80 turns into.
  EXPECT_NEAR(ball.colour.w, 128.0f / 255.0f, 1e-6f);
  // Turning +z onto +x is a yaw of 90 degrees. Rotating a vector checks the effect, so either sign
  // of the same quaternion would pass.
  expectNear(ball.turn * glm::vec3(0, 0, 1), {1, 0, 0});
  EXPECT_EQ(ball.mode, scenetest::Mode::Run);
  EXPECT_EQ(ball.numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ball.target, &goal);
  EXPECT_EQ(ball.anchor, &roots[0]->transform());
  // The ball points at the referee and the referee back at the ball. Neither order of building
  // could satisfy both at once, so references can only be resolved when both objects exist.
  EXPECT_EQ(ball.peer, &probe("Referee"));
  EXPECT_EQ(ball.targets, (std::vector<GameObject*>{&goal, &at("Pitch/GoalVisit"), roots[0]}));
  EXPECT_EQ(probe("Referee").peer, &ball);

  // The ball carries two probes, and the file's order is kept: the enabled one comes first, which
  // is also the one probe("Ball") returns.
  const auto ballProbes = at("Ball").getComponents<Probe>();
  ASSERT_EQ(ballProbes.size(), 2u);
  EXPECT_FALSE(ballProbes[1]->enabled());
  EXPECT_EQ(ballProbes[1]->label, "title:spare");

  // Fires the listeners that were bound from the scene file. Nothing in this test touches the
  // referee directly, so its ping, count and flag can only have come through these two events.
  ball.onClick();
  ball.onToggle(true);
  EXPECT_EQ(probe("Referee").pings, 1);
  EXPECT_EQ(probe("Referee").count, 5);
  EXPECT_TRUE(probe("Referee").flag);
}

TEST_F(SceneLoaderTest, CallbacksRunInSceneOrderAfterEveryFieldIsSet) {
  load("hierarchy.json");
  // The ball sees the referee's label although the referee comes later; the inactive goal
  // gets nothing, the disabled spare only onCreate.
  EXPECT_EQ(log(),
            (std::vector<std::string>{
                "create goal-local", "enable goal-local", "create ball peer=referee", "enable ball",
                "create title:spare", "create referee peer=ball", "enable referee"}));

  // Clearing first leaves just what the activation causes. An inactive object's onCreate is
  // postponed, not dropped: it runs on the first activation, followed by onEnable.
  log().clear();
  at("Pitch/GoalVisit").setActive(true);
  EXPECT_EQ(log(), (std::vector<std::string>{"create goal-visit", "enable goal-visit"}));
}

TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndResolveInsideThemselves) {
  load("team.json");
  GameObject& p1 = at("Team/Player 1");
  GameObject& p2 = at("Team/Player 2");

  EXPECT_EQ(p1.tag(), "PlayerTeam1");
  EXPECT_EQ(p2.tag(), "OponentTeam");
  expectNear(p1.transform().position(), {1, 0, 0});
  expectNear(p2.transform().position(), {2, 0, 0});
  // The player stands at (2, 0, 0) and its body is found at (2, 1, 0), so the position the scene
  // gives the instance carries through to the prefab's children.
  expectNear(at("Team/Player 2/Body").transform().position(), {2, 1, 0});

  // References written in the prefab start at the instance they were built into.
  EXPECT_EQ(probe("Team/Player 1").target, &at("Team/Player 1/Body/Head"));
  // Both players have a child path "Body/Head", so comparing addresses matters: a lookup that
  // settled on the first instance would find an object of the right name under the wrong player.
  EXPECT_EQ(probe("Team/Player 2").target, &at("Team/Player 2/Body/Head"));
  EXPECT_EQ(probe("Team/Player 2").anchor, &p2.transform());
  EXPECT_EQ(probe("Team/Player 2/Body/Head").target, &at("Team/Player 2/Body"));
  EXPECT_EQ(probe("Team/Player 2/Body/Head").peer, &probe("Team/Player 2"));
  EXPECT_EQ(probe("Team/Player 1/Marker").target, &at("Team/Player 1/Marker"));

  // What the scene writes on an instance reads from the scene root and keeps the rest.
  EXPECT_EQ(probe("Team/Player 1").label, "player");
  EXPECT_EQ(probe("Team/Player 2").label, "second");
  // The scene changes only some fields of the second player. The first player, built from the same
  // prefab, keeps "player" and "head" below, which shows that overrides do not leak into the
  // prefab or its other instances.
  EXPECT_FLOAT_EQ(probe("Team/Player 2").speed, 4.0f);
  EXPECT_EQ(probe("Team/Player 2").peer, &probe("Ball"));
  EXPECT_EQ(at("Team/Player 2/Body/Head").tag(), "Head");
  EXPECT_EQ(probe("Team/Player 2/Body/Head").label, "second-head");
  EXPECT_EQ(probe("Team/Player 1/Body/Head").label, "head");
  EXPECT_FALSE(at("Team/Player 2/Marker").activeSelf());
  EXPECT_TRUE(at("Team/Player 1/Marker").activeSelf());

  // A component the scene adds to an instance goes behind the prefab's own, so index 0 is still
  // the prefab's probe and index 1 the added one.
  const auto extra = p2.getComponents<Probe>();
  ASSERT_EQ(extra.size(), 2u);
  EXPECT_EQ(extra[1]->label, "extra");
  EXPECT_EQ(extra[1]->target, &p1);
  // at() throws for a path that leads nowhere, so not throwing is the whole check that the added
  // child exists.
  EXPECT_NO_THROW(at("Team/Player 2/Badge"));

  // A prefab built on another one.
  GameObject& keeper = at("Keeper");
  EXPECT_EQ(keeper.tag(), "GoalKeeper");
  expectNear(keeper.transform().position(), {0, 0, -10});
  EXPECT_EQ(probe("Keeper").label, "keeper");
  EXPECT_EQ(probe("Keeper").target, &at("Keeper/Marker"));
  EXPECT_EQ(probe("Keeper/Body/Head").label, "keeper-head");
  // Markers exist on both players and on the keeper. The one on Player 2 was switched off by its
  // override, which leaves 3 - 1 = 2.
  EXPECT_EQ(world.findAllWithTag("PlayerSelected").size(), 2u)
      << "the inactive marker is not found";
}

TEST_F(SceneLoaderTest, IncludedFileAddsItsObjectsInPlace) {
  const auto roots = load("with_include.json");
  // The order is the point here: objects that an include appended at the end would land behind
  // "After".
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]->name(), "Camera");
  EXPECT_EQ(roots[1]->name(), "Hud");
  EXPECT_EQ(roots[2]->name(), "After");
  // A reference is resolved against the finished scene, so an object can point at a root that
  // stands before it.
  EXPECT_EQ(probe("Hud").target, roots[0]);
}

// Each row names a scene, the file, object and field the error must report, and a part of its
// message. The error has to point at the place where the mistake is written, which for nested
// prefabs is another file than the one loaded.
TEST_F(SceneLoaderTest, BrokenFilesNameTheFaultAndLeaveNothingBehind) {
  struct Case {
    const char* scene;
    const char* file;  // the file at fault, relative to the fixtures
    // A path from the scene root, or a position such as "objects[1]" for an entry without a name.
    // It is empty when the whole file is at issue, as with a syntax error.
    const char* object;
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {"broken_syntax.json", "broken_syntax.json", "", "", "line 4"},
      {"broken_unknown_component.json", "broken_unknown_component.json", "Ball",
       "components[1].type", "unknown component type 'Sphere'"},
      {"broken_unknown_field.json", "broken_unknown_field.json", "Ball", "Probe.sped",
       "unknown field"},
      {"broken_wrong_type.json", "broken_wrong_type.json", "Ball", "Probe.speed",
       "expected a number"},
      {"broken_dangling_reference.json", "broken_dangling_reference.json", "Pitch/GoalLocal",
       "Probe.target", "'Pitch/GoalVisit' names no object"},
      {"broken_missing_prefab.json", "broken_missing_prefab.json", "Post", "prefab",
       "prefab 'goalpost' not found"},
      {"broken_in_prefab.json", "prefabs/broken_count.json", "Post 2/Bar", "Probe.count",
       "expected an integer"},
      {"broken_prefab_cycle.json", "prefabs/loop_b.json", "Again", "prefab", "contains itself"},
      {"broken_event_method.json", "broken_event_method.json", "Button", "Probe.onClick[1]",
       "no operation 'kick'"},
      {"broken_unknown_key.json", "broken_unknown_key.json", "Team", "childen", "unknown key"},
      {"broken_override_path.json", "broken_override_path.json", "Player 9", "overrides.Body/Nose",
       "names no object"},
      // A value the scene writes on a prefab instance is the scene's fault, not the prefab's.
      {"broken_override_field.json", "broken_override_field.json", "Player 9", "Probe.sped",
       "unknown field"},
      {"broken_override_component.json", "broken_override_component.json", "Player 9",
       "fields.Sphere", "carries no component 'Sphere'"},
      {"broken_list_element.json", "broken_list_element.json", "Ball", "Probe.targets[1]",
       "'Nowhere' names no object"},
      {"broken_transform.json", "broken_transform.json", "Ball", "transform.position",
       "expected an array of 3 numbers"},
      {"broken_include.json", "broken_include.json", "objects[1]", "include", "not found"},
      {"absent.json", "absent.json", "", "", "file not found"},
      // A callback that throws while the scene is being built fails the build.
      {"broken_callback.json", "broken_callback.json", "", "",
       "component 'Faulty' on object 'Bad' failed in onCreate: faulty on purpose"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    World w;
    // An object that was there before the load. Finding exactly this one afterwards shows that a
    // failed load removes what it built and nothing else.
    GameObject& before = w.createObject("Before");
    SceneLoader l(w, registry, dataDir() / "prefabs");
    log().clear();
    try {
      l.load(dataDir() / c.scene);
      // Does not throw, so the checks after the try block still run for a scene that loaded
      // unexpectedly.
      ADD_FAILURE() << "loaded without error";
    } catch (const SceneError& e) {
      EXPECT_EQ(e.file(), (dataDir() / c.file).string());
      EXPECT_EQ(e.object(), c.object);
      EXPECT_EQ(e.field(), c.field);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The argument true counts inactive objects too, so a half-built object that was never
    // activated would be noticed.
    EXPECT_EQ(w.objects(true), std::vector<GameObject*>{&before});
    // This scene is exempt because its failure is a callback that throws, so callbacks must have
    // started. The other scenes are refused before the first callback.
    if (std::string(c.scene) != "broken_callback.json") {
      EXPECT_TRUE(log().empty()) << "no callback of a broken scene runs";
    }
  }
}

}  // namespace

namespace {

// An asset folder of its own (scenes/ and prefabs/) for files written by the test.
class HostileSceneFiles : public ::testing::Test {
 protected:
  HostileSceneFiles() {
    scenetest::registerTestComponents(registry);
    // mkdtemp overwrites the six X characters in place, so it needs a writable string. It returns
    // a pointer into that same buffer, and the assignment to root copies the text before the
    // buffer goes away.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "nutmeg-hostile-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "prefabs");
  }
  ~HostileSceneFiles() override {
    std::error_code ec;
    // The overload with an error code reports problems without throwing, which matters in a
    // destructor.
    std::filesystem::remove_all(root, ec);
  }

  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete before a load reads it.
  void write(const std::string& relative, const std::string& text) {
    std::ofstream(root / relative, std::ios::binary) << text;
  }

  // The error of loading scenes/<name>, or "" when it loaded.
  std::string loadError(const std::string& name) {
    // A new world for each call, so the check for leftovers can ask for no objects at all.
    World w;
    SceneLoader l(w, registry, root / "prefabs");
    try {
      l.load(root / "scenes" / name);
    } catch (const SceneError& e) {
      EXPECT_TRUE(w.objects(true).empty()) << "a refused scene leaves nothing behind";
      return e.what();
    }
    return "";
  }

  std::filesystem::path root;
  ComponentRegistry registry;
};

// Repeats the opening text, puts the inner text in the middle and repeats the closing text as
// often: nested("[", "1", "]", 3) gives "[[[1]]]".
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   int depth) {
  std::string out;
  for (int i = 0; i < depth; ++i) out += open;
  out += inner;
  for (int i = 0; i < depth; ++i) out += close;
  return out;
}

TEST_F(HostileSceneFiles, DeepNestingIsRefusedWithAMessageInsteadOfOverflowingTheStack) {
  // A field value 100,000 arrays deep.
  write("scenes/deep_value.json",
        R"({"objects": [{"name": "Ball", "components": [{"type": "Probe", "fields": {"numbers": )" +
            nested("[", "1", "]", 100000) + "}}]}]}");
  EXPECT_NE(loadError("deep_value.json").find("nest deeper than"), std::string::npos);

  // 8,000 nested children.
  write("scenes/deep_children.json",
        R"({"objects": [)" +
            nested(R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}", 8000) + "]}");
  EXPECT_NE(loadError("deep_children.json").find("nest deeper than"), std::string::npos);

  // Each prefab shallow, but 150 of them inside one another.
  for (int i = 0; i < 150; ++i) {
    write("prefabs/p" + std::to_string(i) + ".json",
          i == 149
              ? R"({"name": "end"})"
              : R"({"name": "p", "children": [{"prefab": "p)" + std::to_string(i + 1) + R"("}]})");
  }
  write("scenes/deep_prefabs.json", R"({"objects": [{"prefab": "p0"}]})");
  const std::string error = loadError("deep_prefabs.json");
  EXPECT_NE(error.find("objects nest deeper than 100 levels"), std::string::npos) << error;

  // A number no number type holds.
  write("scenes/huge_number.json", R"({"objects": [{"name": "Ball", "components": [{"type": "Probe",
        "fields": {"speed": 6E196284196284669187}}]}]})");
  EXPECT_NE(loadError("huge_number.json").find("number overflow"), std::string::npos);

  // Just inside the limits, a deep hierarchy loads.
  write("scenes/deep_enough.json",
        R"({"objects": [)" +
            nested(R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}", 99) + "]}");
  EXPECT_EQ(loadError("deep_enough.json"), "");
}

TEST_F(HostileSceneFiles, IncludesAndPrefabsStayInsideTheAssetFolder) {
  // Lies beside the temporary folder and borrows its unique name, so tests running at the same
  // time do not share the file. From scenes/ or prefabs/ it is two steps up.
  const std::filesystem::path outside =
      root.parent_path() / (root.filename().string() + "-outside.json");
  // A well-formed scene, so a refusal cannot come from a missing or unreadable file and must come
  // from where it lies.
  std::ofstream(outside) << R"({"objects": [{"name": "secret-first-bytes"}]})";
  struct Case {
    const char* scene;
    // Owns its text because several rows are put together at run time from the outside file's
    // name. A pointer into such a temporary would dangle once the table is built.
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"abs_include.json", R"({"objects": [{"include": "/etc/passwd"}]})",
       "outside the asset folder"},
      {"up_include.json",
       R"({"objects": [{"include": "../../)" + outside.filename().string() + R"("}]})",
       "outside the asset folder"},
      {"abs_prefab.json", R"({"objects": [{"prefab": ")" + outside.string() + R"("}]})",
       "outside the asset folder"},
      {"up_prefab.json", R"({"objects": [{"prefab": "../../)" + outside.stem().string() + R"("}]})",
       "outside the asset folder"},
      // Inside the folder, a step up is fine.
      {"sibling_include.json", R"({"objects": [{"include": "../prefabs/part.json"}]})", ""},
  };
  // Must exist before the loop, as the last row includes it.
  write("prefabs/part.json", R"({"objects": [{"name": "Part"}]})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    write(std::string("scenes/") + c.scene, c.text);
    const std::string error = loadError(c.scene);
    if (*c.expected == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.expected), std::string::npos) << error;
      // A JSON syntax error may quote the text it stopped at. The absence of "root:", the usual
      // start of /etc/passwd, shows that the path was refused before its content was parsed.
      EXPECT_EQ(error.find("root:"), std::string::npos) << "nothing of the outside file is shown";
      EXPECT_EQ(error.find("secret-first-bytes"), std::string::npos);
    }
  }
  // The fixture's destructor only removes root, and this file lies next to it.
  std::filesystem::remove(outside);
}

}  // namespace
