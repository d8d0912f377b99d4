/*
 * Checks which sounds the match cues play as the referee's state, the half, the result menus and
 * the ball's speed change. The fixture builds a world in which referee and ball are passive, so a
 * test writes a field, lets a frame pass for the cues to notice it, and reads the names of the
 * sounds started. The cues react to changes between frames, so two changes that should be noticed
 * separately need a step() between them.
 */
#include "frontend/match_sound_cues.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/physics/rigidbody.hpp"
#include "frontend/sound_manager.hpp"
#include "match/in_game_state_script.hpp"
#include "match/sphere.hpp"
#include "tests/frontend/frontend_test_support.hpp"
#include "tests/match/referee_authoring.hpp"

using Strings = std::vector<std::string>;

namespace {

/// A referee and a ball that only hold their fields (their own behaviour is switched off), a
/// hidden result menu, and the cues watching them.
struct Cues : fetest::FrontendWorld {
  InGameState_Script* referee = nullptr;
  Sphere* ball = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::GameObject* menu = nullptr;
  engine::GameObject* carrier = nullptr;

  Cues() {
    add<SoundManager>(world.createObject("SoundManager"), [&](SoundManager& m) {
      // Each clip is named after its sound id, so the ids are what the tests read back.
      for (const char* id :
           {"GameMusic", "whistle", "whistle_long", "whistle_final", "goal", "kick"})
        m.sounds.push_back({id, clip(id)});
    });
    engine::GameObject& camera = world.createObject("MainCamera");
    referee = &add<InGameState_Script>(camera, [](InGameState_Script& r) { r.setEnabled(false); });
    engine::GameObject& ballObject = world.createObject("Ball");
    body = &ballObject.addComponent<engine::Rigidbody>();
    // Without this gravity would alter the velocity between the frames, and the speeds set by the
    // tests would not hold.
    body->useGravity = false;
    ball = &add<Sphere>(ballObject, [](Sphere& s) { s.setEnabled(false); });
    carrier = &world.createObject("Player");
    menu = &world.createObject("Draw Menu");
    menu->setActive(false);
    add<MatchSoundCues>(world.createObject("Match Menus"), [&](MatchSoundCues& c) {
      c.referee = referee;
      c.ball = ball;
      c.resultMenus = {menu};
    });
    // Two frames let everything start, and whatever sounded meanwhile is dropped, so the first
    // step() reports only what the test caused.
    frames(2);
    sounds.clear();
  }

  // The swap empties the record, so each call returns just the sounds of its own n frames.
  Strings step(int n = 1) {
    frames(n);
    Strings out;
    out.swap(sounds);
    return out;
  }
};

TEST(MatchSoundCues, WhistlesTheKickOffsTheHalfAndTheEndAndCheersTheGoal) {
  Cues f;
  authored(*f.referee).state = InGameState::PLAYING;
  EXPECT_EQ(f.step(), Strings{"whistle"});
  authored(*f.referee).state = InGameState::THROW_IN;
  EXPECT_TRUE(f.step().empty());
  authored(*f.referee).state = InGameState::PLAYING;
  EXPECT_TRUE(f.step().empty()) << "only a kick-off is whistled";
  authored(*f.referee).state = InGameState::GOAL;
  EXPECT_EQ(f.step(), Strings{"goal"});
  authored(*f.referee).state = InGameState::PREPARE_TO_KICK_OFF;
  // The cues must see the preparation for a frame; it is what sets this return to play apart from
  // the one after the throw-in, which stays silent.
  f.step();
  authored(*f.referee).state = InGameState::PLAYING;
  EXPECT_EQ(f.step(), Strings{"whistle"});
  // The state remains PLAYING from here on, so the long whistle comes from the change of this
  // field alone, and the next change, from 1 to 2, is silent.
  authored(*f.referee).bFirstHalf = 1;
  EXPECT_EQ(f.step(), Strings{"whistle_long"});
  authored(*f.referee).bFirstHalf = 2;
  EXPECT_TRUE(f.step().empty());
  f.menu->setActive(true);
  EXPECT_EQ(f.step(), Strings{"whistle_final"});
  f.menu->setActive(false);
  // A frame with the menu hidden makes the second showing a real change for the cues to see.
  f.step();
  f.menu->setActive(true);
  EXPECT_TRUE(f.step().empty()) << "the final whistle blows once";
}

TEST(MatchSoundCues, TheMusicStartsWhenTheRefereeHasStartedTheMatchWhileTheCuesLast) {
  {
    Cues f;
    EXPECT_TRUE(f.step(3).empty()) << "the referee has not started the match";
    f.referee->onMatchStarted();
    EXPECT_EQ(f.step(), Strings{"GameMusic"});
  }
  // One front-end world at a time: the ad services are the process's own.
  Cues gone;
  // The referee outlives its cues here, so starting the match must not reach the destroyed
  // component.
  gone.world.destroy(*gone.world.find("Match Menus"));
  gone.step();
  gone.referee->onMatchStarted();
  EXPECT_TRUE(gone.step().empty()) << "cues that are gone start nothing";
}

TEST(MatchSoundCues, ALooseBallThatSuddenlySpeedsUpSoundsAKick) {
  Cues f;
  f.body->setVelocity({0.0f, 0.0f, 2.0f});
  EXPECT_TRUE(f.step().empty()) << "a slow roll is no kick";
  // The speed jumps from 2 to about 14.3 (the root of 9 + 196) in one frame. The next velocity is
  // about 13.3, a slight loss, and gives no second kick.
  f.body->setVelocity({0.0f, 3.0f, 14.0f});
  EXPECT_EQ(f.step(), Strings{"kick"});
  f.body->setVelocity({0.0f, 3.0f, 13.0f});
  EXPECT_TRUE(f.step(20).empty()) << "a ball keeping its pace is not kicked again";
  f.ball->owner = f.carrier;
  f.body->setVelocity({0.0f, 0.0f, 0.0f});
  // The ball is seen at rest while carried, so the next jump is a full 20 and only the owner can
  // be what keeps it silent.
  f.step();
  f.body->setVelocity({0.0f, 0.0f, 20.0f});
  EXPECT_TRUE(f.step().empty()) << "a carried ball is not kicked";
  f.ball->owner = nullptr;
  f.body->setVelocity({0.0f, 0.0f, 0.0f});
  f.step();
  f.body->setVelocity({12.0f, 0.0f, 0.0f});
  EXPECT_EQ(f.step(), Strings{"kick"}) << "the carrier let go with a pass";
}

}  // namespace
