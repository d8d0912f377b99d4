#include "presentation/instant_replay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_referee.hpp"
#include "match/match_trace.hpp"
#include "match/sphere.hpp"
#include "presentation/replay_banner.hpp"

namespace {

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

bool InstantReplay::findMatch() {
  InGameState_Script* referee = matchReferee(world_);
  if (referee == nullptr || referee->sphere == nullptr) return false;
  referee_ = referee;
  bodies_.clear();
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
  wasGoal_ = referee->state == InGameState::GOAL;
  pending_ = playing_ = slow_ = false;
  // The words on the picture while the replay plays.
  if (referee->gameObject().getComponent<ReplayBanner>() == nullptr)
    referee->gameObject().addComponent<ReplayBanner>();
  return true;
}

void InstantReplay::forgetMatch() {
  referee_ = nullptr;
  bodies_.clear();
  poses_.clear();
  pending_ = playing_ = slow_ = false;
  saved_.clear();
}

void InstantReplay::componentDestroyed(engine::Component& c) {
  if (referee_ == nullptr) return;
  if (&c == referee_ || std::find(bodies_.begin(), bodies_.end(), &c.gameObject()) != bodies_.end())
    forgetMatch();
}

void InstantReplay::sceneUnloaded() { forgetMatch(); }

void InstantReplay::record(unsigned long tick) {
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
  record(tick);

  const bool goal = referee_->state == InGameState::GOAL;
  if (goal && !wasGoal_) {
    goalTick_ = tick;
    pending_ = true;
    // The goal the ball went into is the one the conceding keeper defends.
    engine::GameObject* keeper =
        referee_->scoredbylocal ? referee_->keeper_oponent : referee_->keeper;
    const auto* keeperScript =
        keeper != nullptr ? keeper->getComponent<GoalKeeper_Script>() : nullptr;
    goalSpot_ = keeperScript != nullptr ? keeperScript->initial_Position
                                        : referee_->sphere->transform().position();
    const glm::vec3 centre =
        referee_->center != nullptr ? referee_->center->position() : glm::vec3(0.0f);
    glm::vec3 out = goalSpot_ - centre;
    out.y = 0.0f;
    out = glm::length(out) > 0.01f ? glm::normalize(out) : glm::vec3(0.0f, 0.0f, 1.0f);
    // Behind the net and above the bar, looking back up the pitch.
    cameraSpot_ = goalSpot_ + out * 14.0f + glm::vec3(0.0f, 7.0f, 0.0f);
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

void InstantReplay::start(unsigned long tick) {
  pending_ = false;
  if (poses_.empty()) return;
  const long long goal = static_cast<long long>(goalTick_);
  const long long last =
      std::min<long long>(static_cast<long long>(tick), goal + ticks(kAfterGoal));
  const long long first =
      std::max<long long>(static_cast<long long>(poses_.oldest()), last - ticks(kLongest));
  if (last <= first) return;
  from_ = static_cast<unsigned long>(first);
  to_ = static_cast<unsigned long>(last);
  playhead_ = static_cast<double>(from_);
  playing_ = true;
  slow_ = false;
  traceLine("goal", first, last, nullptr);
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

void InstantReplay::hold(engine::Transform& transform) {
  saved_.push_back(
      {&transform, transform.localPosition(), transform.localRotation(), transform.localScale()});
}

void InstantReplay::beforeDraw() {
  saved_.clear();
  if (!playing_ || referee_ == nullptr) return;
  BodyPose pose;
  glm::vec3 ball = goalSpot_;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (!poses_.sample(playhead_, i, pose)) continue;
    engine::Transform& t = bodies_[i]->transform();
    hold(t);
    t.setLocalPoseForDrawing(pose.position, pose.rotation, t.localScale());
    if (i == 0)
      ball = t.parent() != nullptr ? t.parent()->transformPoint(pose.position) : pose.position;
  }
  // The second camera: behind the goal, turned toward the ball (held a little toward the goal
  // so that the picture does not swing with every bounce).
  engine::Transform& camera = referee_->transform();
  if (camera.parent() == nullptr) {
    hold(camera);
    const glm::vec3 look = glm::mix(goalSpot_, ball, 0.75f) - cameraSpot_;
    camera.setLocalPoseForDrawing(cameraSpot_, engine::lookRotation(look), camera.localScale());
  }
}

void InstantReplay::afterDraw() {
  // Back in reverse order, bit for bit, before the next tick can see them.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    it->transform->setLocalPoseForDrawing(it->position, it->rotation, it->scale);
  saved_.clear();
}
