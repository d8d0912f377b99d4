/*
 * Turns a running match into lines of JSON and a set of totals. State, ball owner, steered player
 * and score are polled by observe(), which compares them with the last values seen, while the
 * match components push the other events in. Both paths build a line with begin() and write it
 * with emit(). The match is found lazily through its referee, and the cached referee and ball
 * pointers are dropped when those components are destroyed or the scene unloads. Losing the
 * referee closes the match: its summary is written and its figures are set aside.
 */
#include "match/match_trace.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_clock.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"

namespace {

std::string quoted(const std::string& s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (const char ch : s) {
    // Plain char may be signed; without the cast a byte of 0x80 or more could turn negative, fall
    // below 0x20 and be escaped as a control character. As it is, UTF-8 text passes through
    // unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

// Fixed decimals, and never "-0.00": a value that rounds to zero prints as zero whatever its sign.
std::string fixed(double v, int decimals) {
  // JSON has no way to write NaN or infinity, so both become null.
  if (!std::isfinite(v)) return "null";
  // The threshold is half of the last printed digit: with 2 decimals it is 0.005, so -0.004
  // becomes 0 and prints as "0.00".
  if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string pair(const std::array<int, 2>& p) {
  return "[" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "]";
}

std::string nameOrNull(const engine::GameObject* o) {
  return o != nullptr ? quoted(o->name()) : "null";
}
std::string tagOrNull(const engine::GameObject* o) {
  return o != nullptr ? quoted(o->tag()) : "null";
}

const char* sideName(int side) { return side == 0 ? "local" : "visiting"; }

std::string point(glm::vec3 p) {
  return "[" + fixed(p.x, 2) + "," + fixed(p.y, 2) + "," + fixed(p.z, 2) + "]";
}

std::string positionOrNull(const engine::GameObject* o) {
  return o != nullptr ? point(o->transform().position()) : "null";
}

}  // namespace

std::array<double, 2> MatchFigures::possessionShare() const {
  const double total = possessionSeconds[0] + possessionSeconds[1];
  if (total <= 0.0) return {0.0, 0.0};
  return {possessionSeconds[0] / total, possessionSeconds[1] / total};
}

// A JSON object still being built: begin() opens the brace and emit() closes it, so fields can be
// chained in between. Keys go in unescaped, and raw() expects a value that is already valid JSON;
// str() does the quoting.
struct MatchTrace::Line {
  std::string text;

  Line& raw(const char* key, const std::string& json) {
    text += ",\"";
    text += key;
    text += "\":";
    text += json;
    return *this;
  }
  Line& str(const char* key, const std::string& value) { return raw(key, quoted(value)); }
  Line& num(const char* key, long value) { return raw(key, std::to_string(value)); }
};

MatchTrace::MatchTrace(engine::World& world, std::unique_ptr<std::ostream> out)
    : world_(world), out_(std::move(out)) {}

MatchTrace::~MatchTrace() {
  if (out_) out_->flush();
}

MatchTrace& MatchTrace::install(engine::World& world, std::unique_ptr<std::ostream> out) {
  // With a trace already installed, the stream passed in here is destroyed on return and the first
  // one stays in use.
  if (MatchTrace* existing = of(world)) return *existing;
  return world.addSystem<MatchTrace>(world, std::move(out));
}

MatchTrace* MatchTrace::of(const engine::World& world) { return world.system<MatchTrace>(); }

// Gives the index into the per-side pairs, keepers included, or -1 for null and for any other tag.
// Callers must test for -1 before indexing.
int MatchTrace::sideOf(const engine::GameObject* object) {
  if (object == nullptr) return -1;
  const std::string& tag = object->tag();
  if (tag == Tags::PLAYER_TEAM || tag == Tags::GOAL_KEEPER) return 0;
  if (tag == Tags::OPONENT_TEAM || tag == Tags::GOAL_KEEPER_OPONENT) return 1;
  return -1;
}

// Looks the match up until a referee turns up, then answers from the cached pointer. The ball is
// looked up only at that moment. Clearing haveLastMatch_ makes figures() switch from the finished
// match to the new one.
bool MatchTrace::findMatch() {
  if (referee_ != nullptr) return true;
  engine::GameObject* camera = world_.findWithTag(Tags::MAIN_CAMERA);
  if (camera == nullptr) return false;
  referee_ = camera->getComponent<InGameState_Script>();
  if (referee_ == nullptr) return false;
  haveLastMatch_ = false;
  ball_ = referee_->sphere != nullptr ? referee_->sphere : world_.findObjectOfType<Sphere>();
  return true;
}

void MatchTrace::forgetMatch() {
  // Both the referee's destruction and the scene's unloading lead here. The second call finds
  // referee_ already null, so the summary is written once; finished_ keeps it from being repeated
  // after finish().
  const bool ended = referee_ != nullptr && !finished_;
  // The referee and the clock may be on their way out: the summary line reads neither.
  referee_ = nullptr;
  if (ended) {
    // The match has gone: its own summary, and the next one starts from nothing.
    writeSummary(figures_);
    lastMatch_ = figures_;
    haveLastMatch_ = true;
    figures_ = MatchFigures{};
    stopStartedAt_ = 0.0;
    stopFrom_ = InGameState::PLAYING;
  }
  ball_ = nullptr;
  seenState_ = false;
  lastOwner_ = nullptr;
  lastControl_ = nullptr;
  lastOwnerSide_ = -1;
  lastScore_ = {0, 0};
  stopped_ = false;
  nextPosition_ = 0;
}

// Starts a line with the fields common to all of them. The clock is copied into the figures first;
// with no referee or clock to read, the last minute and second seen are used, which is how a
// summary still carries a time after the match has gone.
MatchTrace::Line MatchTrace::begin(const char* ev) {
  if (referee_ != nullptr && referee_->scorerTime != nullptr) {
    figures_.minute = referee_->scorerTime->minutes;
    figures_.second = referee_->scorerTime->seconds;
  }
  Line line;
  line.text = "{\"frame\":" + std::to_string(world_.time().frameCount()) +
              ",\"time\":" + fixed(world_.time().timeSinceSceneLoad(), 3) +
              ",\"minute\":" + std::to_string(figures_.minute) +
              ",\"second\":" + std::to_string(figures_.second);
  line.str("ev", ev);
  return line;
}

void MatchTrace::emit(const Line& line) {
  // Without a stream the line is dropped here, after the callers have already updated the figures.
  if (!out_) return;
  *out_ << line.text << "}\n";
}

// Safe to repeat within a frame: a look that finds nothing changed writes no line. Changes made
// and undone between two looks go unseen.
void MatchTrace::observe() {
  if (!findMatch()) return;
  const double now = world_.time().timeSinceSceneLoad();

  const InGameState state = referee_->state;
  if (!seenState_ || state != lastState_) {
    emit(begin("state")
             .raw("from", seenState_ ? quoted(toString(lastState_)) : "null")
             .str("to", toString(state)));
    const bool wasPlaying = seenState_ && lastState_ == InGameState::PLAYING;
    // A stop starts when play is left, or at the first look if play isn't running yet. Passing
    // from one stopped state to another keeps the first start time and state, so a whole
    // interruption counts as one stop.
    if (state != InGameState::PLAYING && !stopped_ && (wasPlaying || !seenState_)) {
      stopped_ = true;
      stopStartedAt_ = now;
      stopFrom_ = state;
    }
    if (state == InGameState::PLAYING) stopped_ = false;
    seenState_ = true;
    lastState_ = state;
  }
  // Updated while the stop lasts, so a match that ends during one still has it counted. A stop
  // begun at 10.0 and looked at on 10.5 and 12.0 raises the figure to 0.5, then 2.0.
  if (stopped_ && now - stopStartedAt_ > figures_.longestStop) {
    figures_.longestStop = now - stopStartedAt_;
    figures_.longestStopFrom = stopFrom_;
  }

  if (ball_ != nullptr) {
    const engine::GameObject* owner = ball_->owner;
    if (owner != lastOwner_) {
      emit(begin("owner").raw("player", nameOrNull(owner)).raw("tag", tagOrNull(owner)));
      const int side = sideOf(owner);
      // A loose ball has side -1 and leaves lastOwnerSide_ alone. Local, loose, visiting therefore
      // counts one change; local, loose, local counts none.
      if (side >= 0) {
        if (lastOwnerSide_ >= 0 && side != lastOwnerSide_) ++figures_.possessionChanges;
        lastOwnerSide_ = side;
      }
      lastOwner_ = owner;
    }
    const engine::GameObject* control = ball_->inputPlayer;
    if (control != lastControl_) {
      emit(begin("control").raw("player", nameOrNull(control)));
      lastControl_ = control;
    }
  }

  const std::array<std::int32_t, 2> score{referee_->score_local, referee_->score_visiting};
  for (int side = 0; side < 2; ++side) {
    // One line per side whose score differs from the last look, carrying the full score. The
    // comparison starts from 0-0, so a goalless start writes nothing.
    if (score[side] == lastScore_[side]) continue;
    figures_.score = score;
    emit(begin("goal").str("side", sideName(side)).raw("score", pair({score[0], score[1]})));
  }
  lastScore_ = score;
  figures_.score = score;
}

void MatchTrace::trigger(const std::string& kind, const engine::GameObject& object, glm::vec3 pos) {
  // As in the other reports from the match components, an event that arrives before a referee can
  // be found is dropped, line and figures alike.
  if (!findMatch()) return;
  emit(begin("trigger")
           .str("kind", kind)
           .str("object", object.name())
           .str("tag", object.tag())
           .raw("pos", point(pos)));
}

void MatchTrace::taker(const std::string& restart, const engine::GameObject& player) {
  if (!findMatch()) return;
  const int side = sideOf(&player);
  // A player without a side is still written to the trace but can't be tallied.
  if (side >= 0) {
    if (restart == "kick_off") ++figures_.kickOffs[side];
    if (restart == "throw_in") ++figures_.throwIns[side];
    if (restart == "corner") ++figures_.corners[side];
    if (restart == "goal_kick") ++figures_.goalKicks[side];
  }
  emit(
      begin("taker").str("restart", restart).str("player", player.name()).str("tag", player.tag()));
}

void MatchTrace::pass(const engine::GameObject& passer, const engine::GameObject* receiver) {
  if (!findMatch()) return;
  const int side = sideOf(&passer);
  if (side >= 0) ++figures_.passes[side];
  emit(begin("pass")
           .str("player", passer.name())
           .str("tag", passer.tag())
           .raw("to", nameOrNull(receiver)));
}

void MatchTrace::shot(const engine::GameObject& shooter) {
  if (!findMatch()) return;
  const int side = sideOf(&shooter);
  if (side >= 0) ++figures_.shots[side];
  emit(begin("shot").str("player", shooter.name()).str("tag", shooter.tag()));
}

void MatchTrace::keeperCatch(const engine::GameObject& keeper) {
  if (!findMatch()) return;
  const int side = sideOf(&keeper);
  if (side >= 0) ++figures_.catches[side];
  emit(begin("catch").str("keeper", keeper.name()).str("tag", keeper.tag()));
}

void MatchTrace::keeperDive(const engine::GameObject& keeper, const std::string& side, bool low) {
  if (!findMatch()) return;
  const int team = sideOf(&keeper);
  if (team >= 0) ++figures_.dives[team];
  emit(begin("dive")
           .str("keeper", keeper.name())
           .str("tag", keeper.tag())
           .str("side", side)
           .raw("low", low ? "true" : "false"));
}

void MatchTrace::half(const std::string& which) {
  if (!findMatch()) return;
  // Any name other than "full_time" uses the half-time flag. Each flag lets one line through per
  // match, and result() sets the full-time one too, so a full-time report after it writes nothing.
  bool& seen = which == "full_time" ? figures_.fullTime : figures_.halfTime;
  if (seen) return;
  seen = true;
  emit(begin("half").str("which", which));
}

void MatchTrace::result(const std::string& menu, int local, int visiting) {
  if (!findMatch()) return;
  // The menu may be reported repeatedly; only the first report counts, so resultFrame stays at the
  // frame where it first appeared.
  if (!figures_.result.empty()) return;
  // Looking first puts a last goal or state change ahead of the result line, and brings
  // figures_.score up to date.
  observe();
  figures_.fullTime = true;
  figures_.result = menu;
  figures_.resultFrame = static_cast<long>(world_.time().frameCount());
  emit(begin("result").str("menu", menu).raw("score", pair({local, visiting})));
}

void MatchTrace::line(const char* ev, const std::vector<std::pair<std::string, Value>>& fields) {
  // No match is needed here: outside lines are written in menus too, with the last clock values
  // known.
  Line l = begin(ev);
  for (const auto& [key, value] : fields) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      l.str(key.c_str(), *text);
    } else if (const auto* whole = std::get_if<long long>(&value)) {
      l.raw(key.c_str(), std::to_string(*whole));
    } else {
      l.raw(key.c_str(), fixed(std::get<double>(value), 3));
    }
  }
  emit(l);
}

void MatchTrace::beginFrame() {
  observe();
  // What the frames so far wrote is in the file from now on, for whoever reads it while the game
  // runs.
  if (out_) out_->flush();
}

void MatchTrace::physicsStep(float /*dt*/) { observe(); }

void MatchTrace::afterUpdate(float dt) {
  observe();
  if (referee_ == nullptr) return;
  writePositions();
  ++figures_.frames;
  // The frame's whole dt goes to the side that owns the ball after the updates; a loose ball
  // credits neither.
  const int side = ball_ != nullptr ? sideOf(ball_->owner) : -1;
  if (side >= 0) figures_.possessionSeconds[side] += dt;
}

void MatchTrace::writePositions() {
  if (positionInterval_ <= 0.0) return;
  const double now = world_.time().timeSinceSceneLoad();
  if (now < static_cast<double>(nextPosition_) * positionInterval_) return;
  // One line however many intervals this frame covered; the next falls due at the next multiple.
  nextPosition_ = static_cast<long>(std::floor(now / positionInterval_)) + 1;
  const engine::GameObject* steered = ball_ != nullptr ? ball_->inputPlayer : nullptr;
  // Every field player, local side first, so that one out of the ground or stuck can be seen.
  std::string everyone = "[";
  for (const auto* team : {&referee_->players, &referee_->oponents}) {
    for (const engine::GameObject* p : *team) {
      if (p == nullptr) continue;
      // The opening bracket alone has length 1, so anything longer means a player precedes this
      // one. A loop index wouldn't do, because null entries are skipped.
      if (everyone.size() > 1) everyone += ',';
      everyone += "{\"name\":" + quoted(p->name()) + ",\"side\":\"" +
                  sideName(team == &referee_->players ? 0 : 1) +
                  "\",\"pos\":" + point(p->transform().position()) + "}";
    }
  }
  everyone += ']';
  emit(begin("pos")
           .raw("ball", ball_ != nullptr ? point(ball_->transform().position()) : "null")
           .raw("keepers", "[" + positionOrNull(referee_->keeper) + "," +
                               positionOrNull(referee_->keeper_oponent) + "]")
           .raw("steered", steered != nullptr
                               ? "{\"name\":" + quoted(steered->name()) +
                                     ",\"pos\":" + point(steered->transform().position()) + "}"
                               : "null")
           .raw("players", everyone));
}

void MatchTrace::componentDestroyed(engine::Component& c) {
  if (&c == referee_) {
    forgetMatch();
  } else if (&c == ball_) {
    // The remembered owner and steered player go with the ball, while lastOwnerSide_ and the
    // figures stay, as the match itself goes on.
    ball_ = nullptr;
    lastOwner_ = nullptr;
    lastControl_ = nullptr;
  }
}

void MatchTrace::sceneUnloaded() { forgetMatch(); }

void MatchTrace::finish() {
  if (finished_) return;
  // Set before the summary is written, so that a later teardown of the scene through forgetMatch()
  // doesn't write a second one.
  finished_ = true;
  // A last look catches changes since the previous one, so that they come before the summary and
  // are counted in it.
  if (referee_ != nullptr) observe();
  // The match that ended last wrote its summary as it went; a run that saw none writes the empty
  // one, so every trace ends with a summary.
  if (referee_ != nullptr || !haveLastMatch_) writeSummary(figures_);
  if (out_) out_->flush();
}

void MatchTrace::writeSummary(const MatchFigures& f) {
  const auto share = f.possessionShare();
  // The line's minute and second come from figures_, not from `f`, so forgetMatch() must write the
  // summary before it resets figures_.
  Line line = begin("summary");
  line.raw("score", pair({f.score[0], f.score[1]}))
      .num("frames", f.frames)
      .raw("result", f.result.empty() ? "null" : quoted(f.result))
      .raw("possession", "[" + fixed(share[0], 3) + "," + fixed(share[1], 3) + "]")
      .num("possession_changes", f.possessionChanges)
      .raw("passes", pair(f.passes))
      .raw("shots", pair(f.shots))
      .raw("catches", pair(f.catches))
      .raw("dives", pair(f.dives))
      .raw("restarts", "{\"kick_off\":" + pair(f.kickOffs) + ",\"throw_in\":" + pair(f.throwIns) +
                           ",\"corner\":" + pair(f.corners) +
                           ",\"goal_kick\":" + pair(f.goalKicks) + "}")
      .raw("longest_stop", "{\"seconds\":" + fixed(f.longestStop, 3) +
                               ",\"from\":" + quoted(toString(f.longestStopFrom)) + "}");
  emit(line);
}

const MatchFigures& MatchTrace::figures() const {
  // The reference points at a member: the running match goes on changing what it shows, so copy it
  // to keep a snapshot.
  return referee_ == nullptr && haveLastMatch_ ? lastMatch_ : figures_;
}

std::string MatchTrace::closingLine() const {
  const MatchFigures& f = figures();
  const std::string score = std::to_string(f.score[0]) + "-" + std::to_string(f.score[1]);
  if (!f.result.empty()) return "FT " + score + " " + f.result;
  char clock[32];
  // Both parts are padded to two digits: minute 7, second 5 reads "07:05".
  std::snprintf(clock, sizeof clock, "%02d:%02d", f.minute, f.second);
  return std::string("stopped at ") + clock + " " + score;
}
