/*
 * Records the pose of the ball, players and keepers each tick and plays stretches of that
 * recording back as goal replays and as a reel of highlights. `afterUpdate` records first, then
 * either advances the reel or watches for saves and goals and moves the replay's playhead.
 * `beforeDraw` puts the recorded poses and a camera behind the goal onto the live transforms, and
 * `afterDraw` must follow to restore them before the simulation continues. The match is found
 * lazily and forgotten as soon as one of its objects goes, because bodies are held as plain
 * pointers.
 */
#include "presentation/instant_replay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_clock.hpp"
#include "match/match_referee.hpp"
#include "match/match_trace.hpp"
#include "match/sphere.hpp"
#include "presentation/replay_banner.hpp"

namespace {

// Rounds to the nearest tick: at 50 ticks a second, 0.25 seconds is 12.5 and becomes 13.
constexpr long long ticks(double seconds) {
  return static_cast<long long>(seconds * engine::World::kTicksPerSecond + 0.5);
}

}  // namespace

InstantReplay::InstantReplay(engine::World& world) : world_(world) {}

InstantReplay& InstantReplay::install(engine::World& world) {
  if (InstantReplay* existing = of(world)) return *existing;
  return world.addSystem<InstantReplay>(world);
}

InstantReplay* InstantReplay::of(const engine::World& world) {
  return world.system<InstantReplay>();
}

// Called each tick until a referee with a ball exists. Success starts a new match, so footage,
// clips and save counts from before are dropped.
bool InstantReplay::findMatch() {
  InGameState_Script* referee = matchReferee(world_);
  if (referee == nullptr || referee->sphere == nullptr) return false;
  referee_ = referee;
  bodies_.clear();
  // The ball must be entry 0, as putPoses aims the camera by it. Recorded poses match `bodies_` by
  // index, so this list stays fixed while poses from it are in use.
  bodies_.push_back(&referee->sphere->gameObject());
  for (const auto* team : {&referee->players, &referee->oponents}) {
    for (engine::GameObject* p : *team) {
      if (p != nullptr) bodies_.push_back(p);
    }
  }
  for (engine::GameObject* k : {referee->keeper, referee->keeper_oponent}) {
    if (k != nullptr) bodies_.push_back(k);
  }
  poses_.clear();
  // Taken from the current state, so a match found in the middle of a goal pause does not start a
  // replay for a goal that was not recorded.
  wasGoal_ = referee->state == InGameState::GOAL;
  pending_ = playing_ = slow_ = false;
  clips_.clear();
  pendingSaves_.clear();
  saves_ = 0;
  keeperBusy_[0] = keeperBusy_[1] = false;
  reel_ = -1;
  // The words on the picture while the replay plays.
  if (referee->gameObject().getComponent<ReplayBanner>() == nullptr)
    referee->gameObject().addComponent<ReplayBanner>();
  return true;
}

// Drops every pointer into the match, including transforms saved for drawing, and ends a replay or
// reel in progress. The next afterUpdate looks for a match again.
void InstantReplay::forgetMatch() {
  referee_ = nullptr;
  bodies_.clear();
  poses_.clear();
  pending_ = playing_ = slow_ = false;
  saved_.clear();
  clips_.clear();
  pendingSaves_.clear();
  reel_ = -1;
}

void InstantReplay::componentDestroyed(engine::Component& c) {
  if (referee_ == nullptr) return;
  // Losing one component of a recorded object is enough, since its transform may be about to go
  // with it.
  if (&c == referee_ || std::find(bodies_.begin(), bodies_.end(), &c.gameObject()) != bodies_.end())
    forgetMatch();
}

void InstantReplay::sceneUnloaded() { forgetMatch(); }

void InstantReplay::record(unsigned long tick) {
  // Reused from tick to tick so that recording need not allocate a new list each time.
  scratch_.clear();
  for (const engine::GameObject* body : bodies_) {
    const engine::Transform& t = body->transform();
    scratch_.push_back({t.localPosition(), t.localRotation()});
  }
  poses_.push(tick, scratch_);
}

void InstantReplay::afterUpdate(float dt) {
  if (referee_ == nullptr && !findMatch()) return;
  const unsigned long tick = world_.time().frameCount();
  // Recording comes before the playback code, so this tick's poses are there when a clip ending
  // now is cut.
  record(tick);
  // While a reel plays, saves and goals are not looked for and `clips_` does not grow. Unscaled
  // time keeps the reel running when the match is paused.
  if (reel_ >= 0) {
    runHighlights(world_.time().unscaledDeltaTime());
    return;
  }
  watchSaves(tick);

  const bool goal = referee_->state == InGameState::GOAL;
  // Only the change into the goal state counts; the state lasts many ticks and would otherwise
  // restart the wait each time.
  if (goal && !wasGoal_) {
    goalTick_ = tick;
    pending_ = true;
    // The goal the ball went into is the one the conceding keeper defends.
    engine::GameObject* keeper =
        referee_->scoredbylocal ? referee_->keeper_oponent : referee_->keeper;
    const auto* keeperScript =
        keeper != nullptr ? keeper->getComponent<GoalKeeper_Script>() : nullptr;
    // The keeper's starting position stands for the goal; without a keeper script the ball's place
    // at the goal is used.
    goalSpot_ = keeperScript != nullptr ? keeperScript->initial_Position
                                        : referee_->sphere->transform().position();
    aimAt(goalSpot_, cameraSpot_);
    // A save just before the goal is in the goal's footage.
    std::erase_if(pendingSaves_, [&](const PendingSave& p) {
      // Dropping the save here avoids a second clip of the same moments.
      return static_cast<long long>(tick - p.tick) < ticks(kClipBefore);
    });
  }
  wasGoal_ = goal;

  if (pending_) {
    if (!goal) {
      pending_ = false;  // the referee's pause ended before the replay was due
    } else if (static_cast<long long>(tick - goalTick_) >= ticks(kWait)) {
      start(tick);
    }
    return;
  }
  if (!playing_) return;
  // The goal pause has ended, so the replay must give the picture back to live play.
  if (!goal) {
    stop("kick_off");
    return;
  }
  if (skipPressed()) {
    stop("skipped");
    return;
  }
  if (slowPressed()) {
    slow_ = !slow_;
    traceLine(slow_ ? "slow_on" : "slow_off", -1, -1, nullptr);
  }
  // Scaled time: a paused match holds the replay where it is.
  playhead_ += static_cast<double>(dt) * engine::World::kTicksPerSecond * (slow_ ? kSlow : 1.0);
  if (playhead_ > static_cast<double>(to_)) stop("done");
}

// Picks the stretch to play, from at most `kLongest` before its end up to `kAfterGoal` past the
// goal, cut to what is recorded. If those were 400 and 50 ticks, a goal at tick 1000 would play
// 650 to 1050.
void InstantReplay::start(unsigned long tick) {
  pending_ = false;
  if (poses_.empty()) return;
  const long long goal = static_cast<long long>(goalTick_);
  const long long last =
      std::min<long long>(static_cast<long long>(tick), goal + ticks(kAfterGoal));
  const long long first =
      std::max<long long>(static_cast<long long>(poses_.oldest()), last - ticks(kLongest));
  // Blending needs two different ticks, so a shorter stretch is not played.
  if (last <= first) return;
  from_ = static_cast<unsigned long>(first);
  to_ = static_cast<unsigned long>(last);
  playhead_ = static_cast<double>(from_);
  playing_ = true;
  slow_ = false;
  traceLine("goal", first, last, nullptr);
  // Copied into a clip now, so the highlights do not depend on how long `poses_` keeps these
  // ticks.
  keep("goal", from_, to_, goalSpot_, cameraSpot_);
}

// Finds the outward direction from the pitch centre through the goal, flattened to the ground.
// With the centre at the origin and the goal at (0, 0, 50), the camera goes to (0, 7, 64). A goal
// spot on the centre has no direction, so +z is used.
void InstantReplay::aimAt(glm::vec3 goalSpot, glm::vec3& cameraSpot) const {
  const glm::vec3 centre =
      referee_->center != nullptr ? referee_->center->position() : glm::vec3(0.0f);
  glm::vec3 out = goalSpot - centre;
  out.y = 0.0f;
  out = glm::length(out) > 0.01f ? glm::normalize(out) : glm::vec3(0.0f, 0.0f, 1.0f);
  // Behind the net and above the bar, looking back up the pitch.
  cameraSpot = goalSpot + out * 14.0f + glm::vec3(0.0f, 7.0f, 0.0f);
}

// Copies the recorded ticks with the minute and score as they are now. Ticks without a recording
// are skipped, and `clip.from` is the first one found. A clip of fewer than two frames is not
// stored, so callers compare the clip count to learn whether it was.
void InstantReplay::keep(const std::string& event, unsigned long from, unsigned long to,
                         glm::vec3 goalSpot, glm::vec3 cameraSpot) {
  Clip clip;
  clip.event = event;
  clip.minute = referee_->scorerTime != nullptr ? referee_->scorerTime->minutes : 0;
  clip.scoreLocal = referee_->score_local;
  clip.scoreVisiting = referee_->score_visiting;
  clip.goalSpot = goalSpot;
  clip.cameraSpot = cameraSpot;
  for (unsigned long t = from; t <= to; ++t) {
    const std::vector<BodyPose>* poses = poses_.at(t);
    if (poses == nullptr) continue;
    if (clip.frames.empty()) clip.from = t;
    clip.frames.push_back(*poses);
  }
  if (clip.frames.size() > 1) clips_.push_back(std::move(clip));
}

void InstantReplay::watchSaves(unsigned long tick) {
  engine::GameObject* keepers[2] = {referee_->keeper, referee_->keeper_oponent};
  for (int i = 0; i < 2; ++i) {
    const auto* keeper =
        keepers[i] != nullptr ? keepers[i]->getComponent<GoalKeeper_Script>() : nullptr;
    if (keeper == nullptr) continue;
    const GoalKeeper_State s = keeper->state;
    // A dive, or the ball taken in the hands, while play runs: a chance the keeper stopped.
    const bool busy = s == GoalKeeper_State::STOLE_BALL || s == GoalKeeper_State::JUMP_LEFT ||
                      s == GoalKeeper_State::JUMP_RIGHT || s == GoalKeeper_State::JUMP_LEFT_DOWN ||
                      s == GoalKeeper_State::JUMP_RIGHT_DOWN;
    // Counts only the start of a dive or catch, so one long save gives one clip. Saves still
    // waiting count toward the limit, as each may become a clip.
    if (busy && !keeperBusy_[i] && referee_->state == InGameState::PLAYING &&
        saves_ + pendingSaves_.size() < kMostSaves)
      pendingSaves_.push_back({tick, keeper->initial_Position});
    // Updated outside play too, so a dive begun during a pause is not taken for a new save when
    // play resumes.
    keeperBusy_[i] = busy;
  }
  // A save waits until `kClipAfter` has passed so that its aftermath is recorded. Saves are queued
  // in tick order, so the front is the oldest.
  while (!pendingSaves_.empty() &&
         static_cast<long long>(tick - pendingSaves_.front().tick) >= ticks(kClipAfter)) {
    const PendingSave save = pendingSaves_.front();
    pendingSaves_.erase(pendingSaves_.begin());
    // Early in a match the recording may not reach back far enough, so the clip starts at the
    // oldest tick held.
    const long long first =
        std::max<long long>(static_cast<long long>(poses_.oldest()),
                            static_cast<long long>(save.tick) - ticks(kClipBefore));
    glm::vec3 camera;
    aimAt(save.goalSpot, camera);
    const std::size_t before = clips_.size();
    keep("save", static_cast<unsigned long>(first), tick, save.goalSpot, camera);
    if (clips_.size() > before) ++saves_;
  }
}

bool InstantReplay::playHighlights() {
  if (referee_ == nullptr || clips_.empty()) return false;
  // A goal replay, waiting or running, gives way to the reel.
  playing_ = pending_ = slow_ = false;
  showHighlight(0);
  return true;
}

// The pointer is into `clips_` and is good only while that list is unchanged, so fetch it again
// instead of keeping it.
const InstantReplay::Clip* InstantReplay::currentHighlight() const {
  return reel_ >= 0 ? &clips_[static_cast<std::size_t>(reel_)] : nullptr;
}

// The index must be within `clips_`. Playback state is set before the trace is looked up, so the
// reel works without one.
void InstantReplay::showHighlight(int index) {
  reel_ = index;
  reelHead_ = 0.0;
  const Clip& clip = clips_[static_cast<std::size_t>(index)];
  MatchTrace* trace = MatchTrace::of(world_);
  if (trace == nullptr) return;
  trace->line("replay", {{"kind", std::string("highlight")},
                         {"event", clip.event},
                         {"clip", static_cast<long long>(index + 1)},
                         {"of", static_cast<long long>(clips_.size())},
                         {"at_minute", static_cast<long long>(clip.minute)},
                         {"score", std::to_string(clip.scoreLocal) + "-" +
                                       std::to_string(clip.scoreVisiting)},
                         {"from", static_cast<long long>(clip.from)},
                         {"to", static_cast<long long>(clip.from + clip.frames.size() - 1)}});
}

void InstantReplay::endHighlights(const char* why) {
  reel_ = -1;
  traceLine("highlights_end", -1, -1, why);
}

void InstantReplay::runHighlights(float unscaledDt) {
  const engine::Input* input = world_.system<engine::Input>();
  // Tested before the skip keys: skipPressed leaves out only S, Down and F11, so Escape would
  // otherwise just move on to the next clip.
  if (input != nullptr && input->pressed(engine::Key::Escape)) {
    endHighlights("back");
    return;
  }
  const Clip& clip = clips_[static_cast<std::size_t>(reel_)];
  reelHead_ += static_cast<double>(unscaledDt) * engine::World::kTicksPerSecond;
  // A clip of 121 frames ends when the head reaches 120, its last index. The next clip starts from
  // zero, without the time left over.
  if (skipPressed() || reelHead_ >= static_cast<double>(clip.frames.size() - 1)) {
    if (reel_ + 1 < static_cast<int>(clips_.size())) {
      showHighlight(reel_ + 1);
    } else {
      endHighlights("done");
    }
  }
}

void InstantReplay::stop(const char* why) {
  playing_ = false;
  slow_ = false;
  traceLine("end", -1, -1, why);
}

bool InstantReplay::skipPressed() const {
  const engine::Input* input = world_.system<engine::Input>();
  if (input == nullptr) return false;
  for (std::size_t k = 0; k < engine::kKeyCount; ++k) {
    const auto key = static_cast<engine::Key>(k);
    // S and Down toggle slow motion in slowPressed, so they must not end the replay as well. F11
    // does not skip either.
    if (key == engine::Key::S || key == engine::Key::Down || key == engine::Key::F11) continue;
    if (input->pressed(key)) return true;
  }
  return std::any_of(input->touches().begin(), input->touches().end(),
                     [](const engine::Touch& t) { return t.phase == engine::Touch::Phase::Began; });
}

bool InstantReplay::slowPressed() const {
  const engine::Input* input = world_.system<engine::Input>();
  return input != nullptr && (input->pressed(engine::Key::S) || input->pressed(engine::Key::Down));
}

// A negative `from` leaves out the range and a null `why` leaves out the reason.
void InstantReplay::traceLine(const std::string& kind, long long from, long long to,
                              const char* why) {
  MatchTrace* trace = MatchTrace::of(world_);
  if (trace == nullptr) return;
  std::vector<std::pair<std::string, MatchTrace::Value>> fields{{"kind", kind}};
  if (from >= 0) {
    fields.emplace_back("from", from);
    fields.emplace_back("to", to);
  }
  if (why != nullptr) fields.emplace_back("why", std::string(why));
  trace->line("replay", fields);
}

// Must run before the transform is given its drawing pose, or afterDraw would restore the replayed
// pose.
void InstantReplay::hold(engine::Transform& transform) {
  saved_.push_back(
      {&transform, transform.localPosition(), transform.localRotation(), transform.localScale()});
}

void InstantReplay::beforeDraw() {
  saved_.clear();
  if (referee_ == nullptr) return;
  if (const Clip* clip = currentHighlight()) {
    // A head at 12.25 blends frames 12 and 13 with weight 0.25. The clamps keep both indices
    // inside the clip at its end.
    const auto at = static_cast<std::size_t>(reelHead_);
    const std::size_t last = clip->frames.size() - 1;
    putPoses(&clip->frames[std::min(at, last)], &clip->frames[std::min(at + 1, last)],
             static_cast<float>(reelHead_ - static_cast<double>(at)), clip->goalSpot,
             clip->cameraSpot);
  } else if (playing_) {
    const auto at = static_cast<unsigned long>(playhead_);
    putPoses(poses_.at(at), poses_.at(at + 1),
             static_cast<float>(playhead_ - static_cast<double>(at)), goalSpot_, cameraSpot_);
  }
}

void InstantReplay::putPoses(const std::vector<BodyPose>* a, const std::vector<BodyPose>* b,
                             float t, glm::vec3 goalSpot, glm::vec3 cameraSpot) {
  // With one neighbour missing, the other is shown unblended. With both missing, the live poses
  // and camera are left alone.
  if (a == nullptr) a = b;
  if (b == nullptr) b = a;
  if (a == nullptr) return;
  glm::vec3 ball = goalSpot;
  const std::size_t n = std::min({bodies_.size(), a->size(), b->size()});
  for (std::size_t i = 0; i < n; ++i) {
    engine::Transform& tr = bodies_[i]->transform();
    hold(tr);
    const glm::vec3 position = glm::mix((*a)[i].position, (*b)[i].position, t);
    tr.setLocalPoseForDrawing(position, glm::slerp((*a)[i].rotation, (*b)[i].rotation, t),
                              tr.localScale());
    // Recorded poses are local, while the goal and camera spots are in world space, so a parented
    // ball is converted first.
    if (i == 0) ball = tr.parent() != nullptr ? tr.parent()->transformPoint(position) : position;
  }
  // The second camera: behind the goal, turned toward the ball (held a little toward the goal
  // so that the picture does not swing with every bounce).
  engine::Transform& camera = referee_->transform();
  // The world-space spot is written as a local pose, which is right only for a transform without a
  // parent.
  if (camera.parent() == nullptr) {
    hold(camera);
    // Three quarters of the way from goal to ball: with the goal at z 50 and the ball at z 30, it
    // looks at z 35.
    const glm::vec3 look = glm::mix(goalSpot, ball, 0.75f) - cameraSpot;
    camera.setLocalPoseForDrawing(cameraSpot, engine::lookRotation(look), camera.localScale());
  }
}

void InstantReplay::afterDraw() {
  // Back in reverse order, bit for bit, before the next tick can see them.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    it->transform->setLocalPoseForDrawing(it->position, it->rotation, it->scale);
  // Emptied so that a repeated call cannot write old poses over newer ones.
  saved_.clear();
}
