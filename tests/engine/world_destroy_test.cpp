#include <gtest/gtest.h>

#include "engine/core/world.hpp"

namespace {

using engine::Component;
using engine::GameObject;
using engine::World;

// A second copy of a single-instance component removes its own object as soon as it is created,
// as the sound manager's duplicate does.
class SelfRemoving : public Component {
 public:
  static inline int created = 0;
  static inline int enabled = 0;

 protected:
  void onCreate() override {
    ++created;
    world().destroy(gameObject());
  }
  void onEnable() override { ++enabled; }
};

class Counting : public Component {
 public:
  static inline int created = 0;

 protected:
  void onCreate() override { ++created; }
};

TEST(WorldDestroy, AnObjectRemovedByItsOwnCreationCallbackLeavesTheRestOfTheLoadIntact) {
  SelfRemoving::created = SelfRemoving::enabled = Counting::created = 0;
  World world;
  world.beginBatch();
  GameObject& first = world.createObject("first");
  first.addComponent<Counting>();
  GameObject& doomed = world.createObject("doomed");
  doomed.addComponent<SelfRemoving>();
  doomed.addComponent<Counting>();
  GameObject& last = world.createObject("last");
  last.addComponent<Counting>();
  world.endBatch();

  EXPECT_EQ(SelfRemoving::created, 1);
  EXPECT_EQ(SelfRemoving::enabled, 0);
  EXPECT_EQ(Counting::created, 2);  // the doomed object's other component never starts
  EXPECT_EQ(world.find("doomed"), nullptr);
  EXPECT_NE(world.find("last"), nullptr);
  world.frame(1.0f / 60.0f);

  // The same outside a batch: a component added at run time that removes its object at once.
  GameObject& late = world.createObject("late");
  late.addComponent<SelfRemoving>();
  EXPECT_EQ(world.find("late"), nullptr);
  EXPECT_EQ(SelfRemoving::created, 2);
}

// What was found by name stays true while the structure revision stays: a bare object coming,
// going or being switched off moves it, and a frame that changes nothing leaves it.
TEST(WorldStructure, TheRevisionMovesWithEveryChangeAFindByNameCouldSee) {
  World world;
  unsigned long seen = world.structureRevision();
  const auto moved = [&] {
    const bool changed = world.structureRevision() != seen;
    seen = world.structureRevision();
    return changed;
  };
  GameObject& bare = world.createObject("Consent Form");
  EXPECT_TRUE(moved()) << "created";
  world.frame(1.0f / 60.0f);
  EXPECT_FALSE(moved()) << "a frame that changes nothing";
  bare.setActive(false);
  EXPECT_TRUE(moved()) << "deactivated";
  bare.setActive(true);
  EXPECT_TRUE(moved()) << "activated";
  bare.setName("Ad Modal");
  EXPECT_TRUE(moved()) << "renamed";
  world.destroy(bare);
  EXPECT_TRUE(moved()) << "destroyed";
  EXPECT_EQ(world.find("Ad Modal"), nullptr);
}

}  // namespace
