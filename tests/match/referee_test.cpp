#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/store/preference_store.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/player_script.hpp"
#include "match/result_menu_screen.hpp"
#include "match/sphere.hpp"
#include "presentation/scorer_time_hud.hpp"
#include "tests/match/match_fixture.hpp"
#include "tests/match/referee_authoring.hpp"

namespace {

constexpr float kEps = 1e-4f;

// The tolerance applies to each axis on its own, not to the distance between the points. A failed
// axis is reported and the test goes on.
void expectNear(glm::vec3 actual, glm::vec3 expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

glm::vec3 positionOf(const Player_Script* p) { return p->transform().position(); }

/// The ball as it is when the whistle goes: play on, everyone running.
void startOpenPlay(MatchFixture& f) {
  f.step();
  authored(*f.referee).state = InGameState::PLAYING;
  f.sphere->owner = nullptr;
  for (auto* team : {&f.locals, &f.visitors}) {
    for (Player_Script* p : *team) p->state = Player_State::MOVE_AUTOMATIC;
  }
}

/// What the goal volume tells the referee when the ball goes in.
void scoreGoal(MatchFixture& f, bool byLocal) {
  f.referee->goalScored(byLocal ? Side::LOCAL : Side::VISITING);
}

// The side is +1 when the locals kick off and -1 when the visitors do. It fixes both the kicker's
// place and the way he faces.
struct KickerExpectation {
  Player_Script* kicker;
  Player_Script* mate;
  float side;  // the kicker stands at ball + (0, 0, side)
};

// With side 1 the kicker stands at z + 1 from the ball and faces -z, so his mate, 5 ahead of him,
// is at 1 - 5 = -4, with the ball between them. With side -1 the signs turn round and the mate is
// at +4. Call it only after the frame that places the kicker. It also checks that the goal flags
// are cleared, so that an old goal can't decide a later kick-off.
void expectKickOff(MatchFixture& f, const KickerExpectation& e) {
  const glm::vec3 ball = f.ball->transform().position();
  expectNear(ball, f.centre->position());
  expectNear(positionOf(e.kicker), glm::vec3(ball.x, MatchFixture::kGround, ball.z + e.side));
  expectNear(e.kicker->transform().forward(), glm::vec3(0.0f, 0.0f, -e.side));
  expectNear(positionOf(e.mate), positionOf(e.kicker) + 5.0f * e.kicker->transform().forward());
  EXPECT_EQ(e.kicker->state, Player_State::KICK_OFFER);
  EXPECT_EQ(f.sphere->owner, &e.kicker->gameObject());
  EXPECT_FALSE(f.referee->scoredbylocal);
  EXPECT_FALSE(f.referee->scoredbyvisiting);
}

TEST(RefereeKickOff, FirstFrameGivesTheLocalKickerTheBallBehindTheSpot) {
  MatchFixture f;
  // The ball starts off the spot so that finding it on the centre afterwards proves the referee
  // moved it.
  f.ball->transform().setPosition(glm::vec3(3.0f, 1.0f, 7.0f));
  f.step();

  EXPECT_EQ(f.referee->state, InGameState::PREPARE_TO_KICK_OFF);
  expectKickOff(f, {f.locals[0], f.locals[1], 1.0f});
  EXPECT_NE(f.visitors[0]->state, Player_State::KICK_OFFER);
  // Everyone else turns to the ball, at his own height.
  for (Player_Script* p : {f.locals[2], f.visitors[0], f.visitors[2]}) {
    // The height difference is dropped before normalizing, since players turn about the vertical
    // axis only and a ball above or below them must not tilt them.
    const glm::vec3 toBall = f.centre->position() - positionOf(p);
    expectNear(p->transform().forward(), glm::normalize(glm::vec3(toBall.x, 0.0f, toBall.z)));
  }

  // The kicker is placed once; later frames only keep the ball on the spot.
  f.locals[0]->transform().setPosition(glm::vec3(-1.0f, MatchFixture::kGround, 2.0f));
  f.ball->transform().setPosition(glm::vec3(5.0f, 0.5f, 5.0f));
  f.step(10);
  expectNear(positionOf(f.locals[0]), glm::vec3(-1.0f, MatchFixture::kGround, 2.0f));
  expectNear(f.ball->transform().position(), f.centre->position());
  EXPECT_EQ(f.referee->state, InGameState::PREPARE_TO_KICK_OFF);
}

TEST(RefereeKickOff, TheSideThatConcededKicksOffAfterTheGoalCountdown) {
  struct Case {
    bool localScored;
    bool localKicksOff;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.localScored ? "local goal" : "visiting goal");
    MatchFixture f;
    startOpenPlay(f);
    scoreGoal(f, c.localScored);

    // The goal volume's 2 s: play carries on as it was.
    const int frozenAfter =
        f.stepUntil([&] { return f.locals[2]->state == Player_State::THROW_IN; }, 400);
    // stepUntil counts frames, so the count times kFrame gives seconds. The margin of 2.5 frames
    // allows for the frames in which the state changes are noticed.
    EXPECT_NEAR(static_cast<float>(frozenAfter) * MatchFixture::kFrame, 2.0f,
                2.5f * MatchFixture::kFrame);
    for (auto* team : {&f.locals, &f.visitors}) {
      for (Player_Script* p : *team) EXPECT_EQ(p->state, Player_State::THROW_IN);
    }
    EXPECT_EQ(f.keeper->state, GoalKeeper_State::RESTING);
    EXPECT_EQ(f.keeperOponent->state, GoalKeeper_State::RESTING);

    // Then 4 s of frozen players.
    const int kickOffAfter =
        f.stepUntil([&] { return f.referee->state == InGameState::PREPARE_TO_KICK_OFF; }, 400);
    // This wait is counted from the freeze, not from the goal, so the kick-off is prepared about 2
    // + 4 = 6 s after the ball went in.
    EXPECT_NEAR(static_cast<float>(kickOffAfter) * MatchFixture::kFrame, 4.0f,
                2.5f * MatchFixture::kFrame);
    // The countdown is back at its full length, ready for the next goal.
    EXPECT_FLOAT_EQ(f.referee->timeToKickOff, 4.0f);

    // The state changes one frame before the kicker is placed, so the positions can be checked
    // only after another step.
    f.step();
    if (c.localKicksOff) {
      expectKickOff(f, {f.locals[0], f.locals[1], 1.0f});
    } else {
      expectKickOff(f, {f.visitors[0], f.visitors[1], -1.0f});
    }
  }
}

TEST(RefereeHalves, HalfTimeWaitsForOpenPlayAtMinute46ThenVisitorsKickOff) {
  MatchFixture f;
  startOpenPlay(f);

  f.clock->minutes = 45;
  f.step();
  EXPECT_EQ(f.referee->bFirstHalf, 1);
  EXPECT_EQ(f.referee->state, InGameState::PLAYING);

  // A throw-in for the locals is being taken when the clock reaches 46.
  authored(*f.referee).lastTouched = &f.visitors[1]->gameObject();
  authored(*f.referee).positionSide = glm::vec3(-32.0f, 0.5f, -12.0f);
  authored(*f.referee).state = InGameState::THROW_IN;
  f.clock->minutes = 46;
  f.step(30);
  EXPECT_EQ(f.referee->state, InGameState::THROW_IN_CHASING);
  EXPECT_EQ(f.referee->bFirstHalf, 1);

  f.sphere->bPassButton = true;
  const int back = f.stepUntil([&] { return f.referee->state == InGameState::PLAYING; }, 400);
  ASSERT_GT(back, 0);
  f.sphere->bPassButton = false;
  for (auto* team : {&f.locals, &f.visitors}) {
    for (Player_Script* p : *team)
      p->transform().setPosition(positionOf(p) + glm::vec3(3.0f, 0.0f, 4.0f));
  }

  f.step();
  EXPECT_EQ(f.referee->bFirstHalf, 2);
  EXPECT_EQ(f.referee->state, InGameState::PREPARE_TO_KICK_OFF);
  for (auto* team : {&f.locals, &f.visitors}) {
    for (Player_Script* p : *team) {
      expectNear(positionOf(p), p->resetPosition);
      EXPECT_TRUE(p->gameObject().getComponent<engine::Animation>()->isPlaying("rest"));
    }
  }

  f.step();
  expectKickOff(f, {f.visitors[0], f.visitors[1], -1.0f});
}

// A goal finds the keepers wherever they are: the one at his spot rests, the one away from it
// walks back instead of standing there for the rest of the match.
TEST(RefereeGoal, SendsAKeeperAwayFromHisSpotHomeAndLetsTheOneAtItRest) {
  MatchFixture f;
  startOpenPlay(f);
  f.keeper->state = GoalKeeper_State::STOLE_BALL;
  f.keeper->transform().setPosition(glm::vec3(6.0f, MatchFixture::kGround, -20.0f));
  // The opposing keeper gets a busy state too but isn't moved, so what separates the two outcomes
  // is where each keeper stands.
  f.keeperOponent->state = GoalKeeper_State::GOAL_KICK;
  scoreGoal(f, true);
  f.stepUntil([&] { return f.locals[0]->state == Player_State::THROW_IN; }, 400);
  EXPECT_EQ(f.keeper->state, GoalKeeper_State::GO_ORIGIN);
  EXPECT_EQ(f.keeperOponent->state, GoalKeeper_State::RESTING);
  f.step(10);
  EXPECT_EQ(f.keeper->state, GoalKeeper_State::GO_ORIGIN) << "the countdown keeps him going";
}

// Half time may come while a keeper holds the ball: the second half still starts with the ball
// free on the centre spot, the keeper's hands empty and the visitors' kicker on it.
TEST(RefereeHalves, TheSecondHalfTakesTheBallFromAKeeperWhoHoldsIt) {
  const GoalKeeper_State holding[] = {GoalKeeper_State::GET_BALL_DOWN,
                                      GoalKeeper_State::UP_WITH_BALL, GoalKeeper_State::PASS_HAND};
  for (const GoalKeeper_State s : holding) {
    SCOPED_TRACE(toString(s));
    MatchFixture f;
    startOpenPlay(f);
    f.clock->minutes = 45;
    f.step();
    f.keeper->state = s;
    f.keeper->transform().setPosition(glm::vec3(0.0f, MatchFixture::kGround, -41.0f));
    // A kinematic ball in front of the keeper imitates one held in his hands. The referee has to
    // make it dynamic again, or the kick-off would start with a ball that physics can't move.
    f.ballBody->setKinematic(true);
    f.ball->transform().setPosition(glm::vec3(0.0f, 1.5f, -40.0f));
    f.clock->minutes = 46;
    // The first frame switches the half and the second places the visitors' kicker.
    f.step(2);
    EXPECT_EQ(f.referee->bFirstHalf, 2);
    EXPECT_FALSE(f.keeper->holdsBall());
    EXPECT_EQ(f.keeper->state, GoalKeeper_State::GO_ORIGIN);
    EXPECT_FALSE(f.ballBody->kinematic());
    expectKickOff(f, {f.visitors[0], f.visitors[1], -1.0f});
  }
}

// A keeper's throw wind-up may carry the ball, still held and kinematic, over his own line into
// the goal; the goal leaves him taking no goal kick and no longer holding. The kick-off after it
// still starts with a free ball, or the kicker's pass could not move it for the rest of the match.
TEST(RefereeKickOff, TheBallIsFreeAtTheKickOffWhateverLeftItHeld) {
  const GoalKeeper_State after[] = {GoalKeeper_State::GOAL_KICK, GoalKeeper_State::RESTING,
                                    GoalKeeper_State::GO_ORIGIN};
  for (const GoalKeeper_State s : after) {
    SCOPED_TRACE(toString(s));
    MatchFixture f;
    startOpenPlay(f);
    f.keeper->state = s;
    f.ballBody->setKinematic(true);
    f.ball->transform().setPosition(glm::vec3(0.0f, 1.5f, -51.0f));
    scoreGoal(f, false);
    ASSERT_GT(
        f.stepUntil([&] { return f.referee->state == InGameState::PREPARE_TO_KICK_OFF; }, 1000), 0);
    f.step();
    EXPECT_FALSE(f.ballBody->kinematic());
    expectKickOff(f, {f.locals[0], f.locals[1], 1.0f});
  }
}

// When the referee takes the ball for a throw-in, a corner or a goal kick, a keeper who still has
// it in his hands (his wind-up carried it over a line) lets go, so he cannot take it back from
// the taker.
TEST(RefereeRestarts, AKeeperHoldingTheBallLetsGoWhenARestartIsStaged) {
  struct Case {
    const char* name;
    InGameState restart;
    GoalKeeper_State holding;
  };
  const Case cases[] = {
      {"throw-in, standing up", InGameState::THROW_IN, GoalKeeper_State::UP_WITH_BALL},
      {"throw-in, winding up", InGameState::THROW_IN, GoalKeeper_State::PASS_HAND},
      {"corner, picking up", InGameState::CORNER, GoalKeeper_State::GET_BALL_DOWN},
      {"goal kick, winding up", InGameState::GOAL_KICK, GoalKeeper_State::PASS_HAND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchFixture f;
    startOpenPlay(f);
    engine::GameObject& spot =
        addObject(f.world, "Spot", "Untagged", glm::vec3(20.0f, 0.5f, -50.0f));
    engine::GameObject& line =
        addObject(f.world, "GoalLine", "Corner", glm::vec3(0.0f, 0.5f, -50.0f));
    // A local touched last before the locals' goal line: a corner for the visitors.
    authored(*f.referee).lastTouched = &f.locals[1]->gameObject();
    authored(*f.referee).positionSide = glm::vec3(-32.0f, 0.5f, -45.0f);
    authored(*f.referee).cornerSource = &spot.transform();
    authored(*f.referee).cornerTrigger = &line;
    authored(*f.referee).goal_kick = &spot.transform();
    authored(*f.referee).goalKeeper = &f.keeper->gameObject();
    f.keeper->state = c.holding;
    f.ballBody->setKinematic(true);
    authored(*f.referee).state = c.restart;
    f.step(2);
    EXPECT_FALSE(f.keeper->holdsBall()) << toString(f.keeper->state);
    EXPECT_NE(f.referee->state, c.restart);
  }
}

/// A result menu with its own show step, as the real menus have.
class RecordingMenu : public engine::Component, public ResultMenuScreen {
 public:
  // Keeps the time scale as it is at the moment of the call, so a test can tell whether time was
  // stopped before or after the menu was asked to show. The starting value of -1 stands for never
  // shown.
  void showPauseMenu(const std::string&) override {
    ++shown;
    timeScaleWhenShown = world().time().timeScale();
    gameObject().setActive(true);
  }
  int shown = 0;
  float timeScaleWhenShown = -1.0f;
};

struct Menus {
  engine::GameObject* win;
  engine::GameObject* lose;
  engine::GameObject* draw;
};

Menus addMenus(MatchFixture& f) {
  Menus m{&addObject(f.world, "WinMenu", "Untagged", glm::vec3(0.0f)),
          &addObject(f.world, "LoseMenu", "Untagged", glm::vec3(0.0f)),
          &addObject(f.world, "DrawMenu", "Untagged", glm::vec3(0.0f))};
  // The draw menu is switched off by hand because the referee hides only the win and lose menus at
  // start-up.
  m.draw->setActive(false);
  f.referee->winMenu = m.win;
  f.referee->loseMenu = m.lose;
  f.referee->drawMenu = m.draw;
  return m;
}

void reachFullTime(MatchFixture& f, int local, int visiting) {
  startOpenPlay(f);
  authored(*f.referee).bFirstHalf = 2;
  authored(*f.referee).score_local = local;
  authored(*f.referee).score_visiting = visiting;
  f.clock->minutes = 90;
  f.step();
  ASSERT_FLOAT_EQ(f.world.time().timeScale(), 1.0f);
  f.clock->minutes = 91;
  f.step();
}

TEST(RefereeHalves, FullTimeStoresTheScoreStopsTheMatchAndShowsTheResult) {
  struct Case {
    int local;
    int visiting;
    const char* menu;
  };
  for (const Case c : {Case{2, 1, "win"}, Case{1, 2, "lose"}, Case{1, 1, "draw"}}) {
    SCOPED_TRACE(c.menu);
    MatchFixture f;
    const Menus menus = addMenus(f);
    f.step();
    EXPECT_FALSE(menus.win->activeSelf());
    EXPECT_FALSE(menus.lose->activeSelf());

    reachFullTime(f, c.local, c.visiting);
    // The default of -1 can't be a score, so a key that was never written fails the check.
    EXPECT_EQ(f.store().getInt("ScoreLocal", -1), c.local);
    EXPECT_EQ(f.store().getInt("ScoreVisit", -1), c.visiting);
    EXPECT_FLOAT_EQ(f.world.time().timeScale(), 0.0f);
    // The state stays PLAYING after the end, so the full-time condition still holds and the menu
    // comes back on the next frame, as checked below.
    EXPECT_EQ(f.referee->state, InGameState::PLAYING);
    const std::string menu = c.menu;
    EXPECT_EQ(menus.win->activeSelf(), menu == "win");
    EXPECT_EQ(menus.lose->activeSelf(), menu == "lose");
    EXPECT_EQ(menus.draw->activeSelf(), menu == "draw");

    // Resumed from the menu, the finished match shows it again on the next frame.
    engine::GameObject* shown = menu == "win"    ? menus.win
                                : menu == "lose" ? menus.lose
                                                 : menus.draw;
    shown->setActive(false);
    f.step();
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(f.clock->minutes, 91);
  }
}

TEST(RefereeHalves, FullTimeUsesTheMenusOwnShowStepAfterStoppingTime) {
  MatchFixture f;
  const Menus menus = addMenus(f);
  auto& screen = menus.lose->addComponent<RecordingMenu>();
  f.step();

  reachFullTime(f, 0, 3);
  EXPECT_EQ(screen.shown, 1);
  EXPECT_FLOAT_EQ(screen.timeScaleWhenShown, 0.0f);
  EXPECT_TRUE(menus.lose->activeSelf());
  f.step(3);
  // One showing at full time plus one for each of the three further frames makes 4: the world goes
  // on stepping although its time scale is 0.
  EXPECT_EQ(screen.shown, 4);
}

TEST(RefereeHalves, FullTimeWithoutMenusStillStoresTheScore) {
  MatchFixture f;
  reachFullTime(f, 4, 0);
  EXPECT_EQ(f.store().getInt("ScoreLocal", -1), 4);
  EXPECT_EQ(f.store().getInt("ScoreVisit", -1), 0);
  EXPECT_FLOAT_EQ(f.world.time().timeScale(), 0.0f);
}

TEST(RefereeStartUp, FindsTheTeamsAndResetsTheTimeScale) {
  MatchFixture f;
  const Menus menus = addMenus(f);
  menus.draw->setActive(true);
  // A stopped clock, as a finished match leaves it, must not carry over into a new one.
  f.world.time().setTimeScale(0.0f);
  f.step();

  EXPECT_FLOAT_EQ(f.world.time().timeScale(), 1.0f);
  // The sizes are asserted first because the loop below indexes the referee's list by the
  // fixture's; a shorter list would be read past its end.
  ASSERT_EQ(f.referee->players.size(), f.locals.size());
  ASSERT_EQ(f.referee->oponents.size(), f.visitors.size());
  for (size_t i = 0; i < f.locals.size(); ++i)
    EXPECT_EQ(f.referee->players[i], &f.locals[i]->gameObject());
  EXPECT_EQ(f.referee->keeper, &f.keeper->gameObject());
  EXPECT_EQ(f.referee->keeper_oponent, &f.keeperOponent->gameObject());
  EXPECT_EQ(f.referee->bFirstHalf, 0);
  // The draw menu is not the referee's to hide.
  EXPECT_TRUE(menus.draw->activeSelf());
}

TEST(RefereeEvents, TakersHalvesAndResultsReachTheMatchTrace) {
  MatchFixture f;
  startOpenPlay(f);
  authored(*f.referee).lastTouched = &f.visitors[0]->gameObject();
  authored(*f.referee).positionSide = glm::vec3(-32.0f, 0.5f, -10.0f);
  authored(*f.referee).state = InGameState::THROW_IN;
  f.step();
  authored(*f.referee).state = InGameState::PLAYING;
  f.clock->minutes = 46;
  f.step(2);
  authored(*f.referee).state = InGameState::PLAYING;
  authored(*f.referee).score_local = 1;
  authored(*f.referee).score_visiting = 1;
  f.clock->minutes = 91;
  f.step(3);

  std::vector<std::string> reported;
  for (const nlohmann::json& line : f.traced()) {
    const std::string ev = line["ev"];
    if (ev == "taker")
      reported.push_back(line["restart"].get<std::string>() + " " +
                         line["player"].get<std::string>());
    if (ev == "half") reported.push_back(line["which"]);
    if (ev == "result")
      reported.push_back(line["menu"].get<std::string>() + " " + line["score"].dump());
  }
  // The referee reports the result on every frame the menu shows; the trace keeps the first.
  const std::vector<std::string> expected = {
      "kick_off Local0",   "throw_in Local0", "half_time",
      "kick_off Visitor0", "full_time",       "draw [1,1]",
  };
  EXPECT_EQ(reported, expected);
}

TEST(RefereeStartUp, StoredSoundSwitchStartsOrStopsTheCamerasOwnSource) {
  struct Case {
    const char* name;
    std::optional<int> sound;
    bool playingBefore;
    bool playingAfter;
  };
  const Case cases[] = {
      {"1 starts it", 1, false, true},
      {"0 stops it", 0, true, false},
      {"absent starts it: the crowd is on until the settings turn it off", std::nullopt, false,
       true},
      {"any other value leaves it playing", 2, true, true},
      {"any other value leaves it silent", -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchFixture f;
    engine::AudioClip crowd("crowd", 30.0f, "crowd.ogg");
    auto& source = f.camera->addComponent<engine::AudioSource>();
    source.clip = &crowd;
    source.loop = true;
    if (c.playingBefore) source.play();
    ASSERT_EQ(source.isPlaying(), c.playingBefore);
    if (c.sound) f.store().setInt("sound", *c.sound);
    f.step();
    EXPECT_EQ(f.referee->audio, &source);
    EXPECT_EQ(source.isPlaying(), c.playingAfter);
  }
}

}  // namespace
