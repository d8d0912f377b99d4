/*
 * Checks how component types are found by name and how JSON values are bound to their fields,
 * without going through a scene file. The fixture puts a ball and a referee into a world, and each
 * test binds values to the ball's Probe through a context that resolves object names. Refused
 * values surface as SceneError, which the helper turns into text so that tables of good and bad
 * values can be run alike. Event bindings go one step further: they are bound from JSON first and
 * then fired to see their effect on the target.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/component_registry.hpp"
#include "engine/scene/object_path.hpp"
#include "tests/engine/scene_test_support.hpp"

using engine::BindContext;
using engine::ComponentRegistry;
using engine::GameObject;
using engine::SceneError;
using engine::World;
using nlohmann::json;
using scenetest::Probe;

namespace {

// A world with a ball and a referee carrying probes, and a context that resolves names of
// root objects as scene files would.
class ComponentRegistryTest : public ::testing::Test {
 protected:
  // The ball and the referee already exist here, as they are created by member initialisers.
  // Registration has to come first, since find("Probe") would give null on an empty registry.
  ComponentRegistryTest() {
    scenetest::registerTestComponents(registry);
    ball.attach(registry.find("Probe")->create());
    referee.attach(registry.find("Probe")->create());
  }

  // The file and object names only label errors. Paths are resolved when a reference is bound,
  // against the objects present at that moment, so a test may create more objects and refer to
  // them. The lambda captures this, so a context must not outlive the fixture.
  BindContext context() {
    return BindContext{world, registry, "match.json", "Ball", "", [this](const std::string& path) {
                         return engine::findObjectByPath(path, world.objects(true), nullptr);
                       }};
  }

  Probe& probe(GameObject& o) { return *o.getComponent<Probe>(); }

  // Binds one field of the ball's probe; returns the error text, or empty when it bound.
  std::string bindBall(const std::string& field, const json& value) {
    // A new context for each call, so nothing noted during one binding can reach the next.
    BindContext ctx = context();
    try {
      registry.find("Probe")->bind(probe(ball), field, value, ctx);
    } catch (const SceneError& e) {
      return e.what();
    }
    return "";
  }

  World world;
  ComponentRegistry registry;
  // References into the world, which therefore has to be declared above them.
  GameObject& ball = world.createObject("Ball");
  GameObject& referee = world.createObject("Referee");
};

TEST(SceneErrorTest, MessageNamesFileObjectAndFieldLeavingOutEmptyParts) {
  struct Case {
    const char* file;
    const char* object;
    const char* field;
    const char* expected;
  };
  // Covers the ways the prefix shrinks: the comma goes with a missing object or field, and the
  // colon goes when all three parts are empty.
  const Case cases[] = {
      {"a.json", "Ball", "Probe.speed", "a.json: object 'Ball', field 'Probe.speed': bad"},
      {"a.json", "Ball", "", "a.json: object 'Ball': bad"},
      {"a.json", "", "scenes[1]", "a.json: field 'scenes[1]': bad"},
      {"a.json", "", "", "a.json: bad"},
      {"", "Ball", "Probe.speed", "object 'Ball', field 'Probe.speed': bad"},
      {"", "", "", "bad"},
  };
  for (const auto& c : cases) {
    const SceneError e(c.file, c.object, c.field, "bad");
    EXPECT_STREQ(e.what(), c.expected);
    // The parts can also be read one by one, so callers need not take the message apart.
    EXPECT_EQ(e.file(), c.file);
    EXPECT_EQ(e.object(), c.object);
    EXPECT_EQ(e.field(), c.field);
  }
}

TEST_F(ComponentRegistryTest, CreatedComponentsKnowTheirRegisteredName) {
  const auto c = registry.find("Probe")->create();
  EXPECT_EQ(c->typeName(), "Probe");
  // This component is not attached to any object, so naming it does not depend on an owner.
  EXPECT_EQ(registry.nameOf(*c), "Probe");
  EXPECT_EQ(registry.find("Sphere"), nullptr);

  // A component added in code is still named by its dynamic type.
  Probe& direct = world.createObject("direct").addComponent<Probe>();
  // Never passed through the registry's create(), so its name has to be found from its C++ type.
  EXPECT_EQ(registry.nameOf(direct), "Probe");
  // The hook's type is not registered, which gives an empty name and no error.
  EXPECT_EQ(registry.nameOf(world.createObject("hook").addComponent<scenetest::Hook>()), "");
}

TEST_F(ComponentRegistryTest, FieldNamesAreSortedAndUnknownFieldsAreRefusedByName) {
  const auto names = registry.find("Survivor")->fieldNames();
  // A type registered without fields is still found; it just has an empty list.
  EXPECT_TRUE(names.empty());
  const auto probeNames = registry.find("Probe")->fieldNames();
  EXPECT_TRUE(std::is_sorted(probeNames.begin(), probeNames.end()));
  // "title" is set through a setter and not stored under that name, yet it is listed beside the
  // plain fields.
  EXPECT_NE(std::find(probeNames.begin(), probeNames.end(), "title"), probeNames.end());

  const std::string error = bindBall("sped", 3);
  EXPECT_NE(error.find("match.json: object 'Ball', field 'Probe.sped'"), std::string::npos)
      << error;
  // "sped" does not contain "speed", so a match can only come from the list of known fields.
  EXPECT_NE(error.find("speed"), std::string::npos) << "the known fields are listed: " << error;
}

// Binds each value to the same ball, one after another. A refusal must give its reason and also
// name the field, so that a mistake in a scene file can be found.
TEST_F(ComponentRegistryTest, ValuesOfEachKindAreReadOrRefused) {
  struct Case {
    const char* field;
    json value;
    const char* error;  // empty: the value binds
  };
  // Nothing is rounded or clamped: 1.5 is no integer, 3000000000 exceeds the int limit of
  // 2147483647, and small takes 0 to 255. A whole number does fit a float field. Colours need four
  // numbers, or # with six or eight hex digits. An enum takes its name or its number, and an
  // object reference may be null.
  const Case cases[] = {
      {"speed", 2, ""},
      {"speed", 2.5, ""},
      {"speed", "fast", "expected a number"},
      {"count", -4, ""},
      {"count", 1.5, "expected an integer"},
      {"count", 3000000000LL, "out of range"},
      {"small", 255, ""},
      {"small", 256, "out of range"},
      {"small", -1, "out of range"},
      {"flag", true, ""},
      {"flag", 1, "expected true or false"},
      {"label", "x", ""},
      {"label", json::array(), "expected a string"},
      {"colour", json::array({0, 0.5, 1, 1}), ""},
      {"colour", "#ff8000", ""},
      {"colour", "#ff800080", ""},
      {"colour", json::array({1, 1, 1}), "colour"},
      {"colour", "#ff80", "colour"},
      {"colour", "#gg8000", "colour"},
      {"colour", "ff800080", "colour"},
      {"turn", json::array({0, 90, 0}), ""},
      {"turn", json::array({0, 90}), "Euler angles"},
      {"turn", json::array({0, "a", 0}), "Euler angles"},
      {"mode", "Run", ""},
      {"mode", 0, ""},
      {"mode", "Sprint", "'Sprint' is not a value"},
      {"target", "Referee", ""},
      {"target", nullptr, ""},
      {"target", "Linesman", "'Linesman' names no object"},
      {"target", 3, "object reference"},
      {"peer", "Referee", ""},
      {"numbers", json::array({1, 2}), ""},
      {"numbers", json::array({1, "two"}), "Probe.numbers[1]"},
      {"numbers", 1, "expected an array"},
  };
  for (const auto& c : cases) {
    const std::string error = bindBall(c.field, c.value);
    if (std::string(c.error).empty()) {
      EXPECT_EQ(error, "") << c.field << " = " << c.value.dump();
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos)
          << c.field << " = " << c.value.dump() << " gave: " << error;
      // The closing quote is left out on purpose, so that an element such as 'Probe.numbers[1]'
      // matches as well.
      EXPECT_NE(error.find("field 'Probe." + std::string(c.field)), std::string::npos) << error;
    }
  }
}

TEST_F(ComponentRegistryTest, ColoursAndRotationsConvertToEngineValues) {
  // Read in pairs as red, green, blue and alpha: ff is 255, 80 is 128, 00 is 0 and 40 is 64, each
  // divided by 255.
  ASSERT_EQ(bindBall("colour", "#ff800040"), "");
  EXPECT_FLOAT_EQ(probe(ball).colour.x, 1.0f);
  EXPECT_NEAR(probe(ball).colour.y, 128.0f / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(probe(ball).colour.z, 0.0f);
  EXPECT_NEAR(probe(ball).colour.w, 64.0f / 255.0f, 1e-6f);
  // Upper-case digits are read too. Each pair is 255 / 255, which is exactly 1, so plain equality
  // works.
  ASSERT_EQ(bindBall("colour", "#FFFFFF"), "");
  EXPECT_EQ(probe(ball).colour, glm::vec4(1.0f)) << "without alpha the colour is opaque";

  // The three numbers are Euler angles in degrees, and the middle one turns about the y axis.
  ASSERT_EQ(bindBall("turn", json::array({0, 90, 0})), "");
  const glm::vec3 forward = probe(ball).turn * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << "a yaw of 90 degrees faces +x";
  EXPECT_NEAR(forward.z, 0.0f, 1e-5f);

  ASSERT_EQ(bindBall("mode", "Run"), "");
  EXPECT_EQ(probe(ball).mode, scenetest::Mode::Run);
  ASSERT_EQ(bindBall("peer", "Referee"), "");
  EXPECT_EQ(probe(ball).peer, &probe(referee));
  ASSERT_EQ(bindBall("title", "Ball"), "");
  // The prefix is added by the setter, so a write that bypassed it would leave just "Ball".
  EXPECT_EQ(probe(ball).label, "title:Ball") << "properties go through their setter";
}

TEST_F(ComponentRegistryTest, ComponentReferenceNeedsTheComponentOnTheTarget) {
  // Exists but carries no Probe. The message must differ from the one for a name that leads to no
  // object at all.
  world.createObject("Linesman");
  const std::string error = bindBall("peer", "Linesman");
  EXPECT_NE(error.find("'Linesman' carries no component"), std::string::npos) << error;
}

TEST_F(ComponentRegistryTest, EventBindingsCallTheirTargetsWithConstantOrEventValue) {
  ASSERT_EQ(bindBall("onClick", json::parse(R"([
      {"target": "Referee", "component": "Probe", "method": "ping"},
      {"target": "Referee", "component": "Probe", "method": "add", "arg": 5},
      {"target": "Referee", "component": "Probe", "method": "rename", "arg": "clicked"}])")),
            "");
  ASSERT_EQ(bindBall("onToggle", json::parse(R"([
      {"target": "Referee", "component": "Probe", "method": "setFlag"},
      {"target": "Ball", "component": "Probe", "method": "setFlag", "arg": false}])")),
            "");
  EXPECT_EQ(probe(ball).onClick.size(), 3u);

  // Fired twice: the referee counts 2 pings and gets 5 + 5 = 10, so constants are passed again on
  // each call. Renaming it twice to the same text changes nothing further.
  probe(ball).onClick();
  probe(ball).onClick();
  EXPECT_EQ(probe(referee).pings, 2);
  EXPECT_EQ(probe(referee).count, 10);
  EXPECT_EQ(probe(referee).label, "clicked");

  // Set to true beforehand, so that ending up false proves that the constant was written although
  // the event carried true.
  probe(ball).flag = true;
  probe(ball).onToggle(true);
  EXPECT_TRUE(probe(referee).flag) << "without a constant the event's value is passed";
  EXPECT_FALSE(probe(ball).flag) << "a constant wins over the event's value";
}

// Bindings are checked while they are bound, and the event is never fired here. A misspelt method
// or an argument of the wrong type thus shows up at load time, not at the first click.
TEST_F(ComponentRegistryTest, EventBindingsThatCannotWorkFailWhenTheSceneLoads) {
  struct Case {
    const char* field;
    const char* binding;
    const char* error;
  };
  const Case cases[] = {
      {"onClick", R"({"target": "Linesman", "component": "Probe", "method": "ping"})",
       "event target 'Linesman' names no object"},
      {"onClick", R"({"target": "Referee", "component": "Sphere", "method": "ping"})",
       "unknown component type 'Sphere'"},
      {"onClick", R"({"target": "Referee", "component": "Survivor", "method": "ping"})",
       "carries no component 'Survivor'"},
      {"onClick", R"({"target": "Referee", "component": "Probe", "method": "kick"})",
       "no operation 'kick'"},
      {"onClick", R"({"target": "Referee", "component": "Probe"})", "\"method\""},
      {"onClick", R"({"target": "Referee", "component": "Probe", "method": "add"})",
       "needs an \"arg\""},
      {"onClick", R"({"target": "Referee", "component": "Probe", "method": "add", "arg": "five"})",
       "does not fit"},
      {"onClick", R"({"target": "Referee", "component": "Probe", "method": "ping", "arg": 1})",
       "takes no \"arg\""},
      {"onClick", R"({"target": "Referee", "component": "Probe", "method": "ping", "args": 1})",
       "unknown key 'args'"},
      {"onClick", R"("Referee.ping")", "expected an event binding"},
  };
  for (const auto& c : cases) {
    // A valid binding goes first, so the bad one has index 1. The error must say [1], which shows
    // that it names the entry and not just the event.
    json bindings = json::array(
        {json::parse(R"({"target": "Referee", "component": "Probe", "method": "ping"})"),
         json::parse(c.binding)});
    const std::string error = bindBall(c.field, bindings);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.binding << " gave: " << error;
    EXPECT_NE(error.find("field 'Probe." + std::string(c.field) + "[1]'"), std::string::npos)
        << error;
  }
}

// The ball is bound as the second target, behind the referee that is then destroyed. Its single
// ping shows that a call to a destroyed target is skipped and does not end the round of listeners.
TEST_F(ComponentRegistryTest, EventCallToADestroyedTargetDoesNothing) {
  ASSERT_EQ(bindBall("onClick", json::parse(R"([
      {"target": "Referee", "component": "Probe", "method": "ping"},
      {"target": "Ball", "component": "Probe", "method": "ping"}])")),
            "");
  world.destroy(referee);
  probe(ball).onClick();
  EXPECT_EQ(probe(ball).pings, 1) << "the call to the live target still runs";
}

}  // namespace
