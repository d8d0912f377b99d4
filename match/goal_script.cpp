#include "match/goal_script.hpp"

#include <cmath>
#include <optional>

#include "engine/animation/animation.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/resources/mesh.hpp"
#include "match/goal_keeper_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/match_events.hpp"
#include "match/match_referee.hpp"
#include "match/scene_tags.hpp"
#include "match/sphere.hpp"

void Goal_Script::onStart() {
  if (auto* found = world().findObjectOfType<Sphere>()) sphere = found;
  if (ingame == nullptr) ingame = matchReferee(world());
  mouth_ = gameObject().getComponent<engine::BoxCollider>();
  if (sphere != nullptr) ballVolume_ = sphere->gameObject().getComponent<engine::Collider>();
  // Both nets come from the same model; each goal deforms a copy of its own.
  if (red != nullptr && red->ownMesh() != nullptr) arrayOriginalVertices = red->mesh->vertices();
}

void Goal_Script::onFixedUpdate() {
  if (sphere != nullptr) trackBall(sphere->transform().position());
}

// The ball is followed step by step in the volume's own frame, whose +z face looks onto the
// pitch. What counts is the last time its centre went from wholly in front of that face to
// behind it: a goal only if that was between the posts and under the bar. A ball that reaches
// the volume from behind, over the top or through a side net never made that passage.
void Goal_Script::trackBall(glm::vec3 ball) {
  if (mouth_ == nullptr) return;
  const float face = mouth_->center.z + mouth_->size.z * 0.5f + ballRadius();
  const glm::vec3 now = transform().inverseTransformPoint(ball);
  if (now.z >= face) {
    lastInFront_ = now;
    inFront_ = true;
    return;
  }
  if (!inFront_) return;
  inFront_ = false;
  const glm::vec3 from = *lastInFront_;
  throughMouth_ = inMouth(from + (now - from) * ((from.z - face) / (from.z - now.z)));
}

// The posts and the bar are solid, so a ball that touches the face's rectangle as it passes has
// come in under the bar and between the posts, even if it grazed one of them.
bool Goal_Script::inMouth(glm::vec3 local) const {
  if (mouth_ == nullptr) return false;
  const glm::vec3 half = mouth_->size * 0.5f;
  const float radius = ballRadius();
  return std::fabs(local.x - mouth_->center.x) <= half.x + radius &&
         local.y <= mouth_->center.y + half.y + radius;
}

float Goal_Script::ballRadius() const {
  return ballVolume_ != nullptr ? ballVolume_->bounds().extents.y : 0.0f;
}

void Goal_Script::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& ball = other.gameObject();
  if (!ball.compareTag(Tags::BALL)) return;
  trackBall(ball.transform().position());
  // A volume may report the ball a hair before its centre reaches the face, still in front.
  if (!(inFront_ ? inMouth(*lastInFront_) : throughMouth_)) return;
  if (sphere != nullptr) sphere->owner = nullptr;
  if (goalKeeper != nullptr) {
    if (auto* keeper = goalKeeper->getComponent<GoalKeeper_Script>())
      keeper->state = GoalKeeper_State::GOAL_KICK;
    if (auto* animation = goalKeeper->getComponent<engine::Animation>())
      animation->playQueued("rest");
  }
  if (ingame == nullptr) return;
  // The goal counts for the side that attacks this goal: the side its keeper does not play for.
  std::optional<Side> scorer;
  if (goalKeeper != nullptr && goalKeeper->compareTag(Tags::GOAL_KEEPER_OPONENT)) {
    scorer = Side::LOCAL;
  } else if (goalKeeper != nullptr && goalKeeper->compareTag(Tags::GOAL_KEEPER)) {
    scorer = Side::VISITING;
  }
  ingame->goalScored(scorer);
  if (MatchEventLog* log = MatchEvents::of(world()))
    log->trigger("goal", gameObject(), ball.transform().position());
}

void Goal_Script::onTriggerStay(engine::Collider& other) {
  if (!other.gameObject().compareTag(Tags::BALL)) return;
  dentNet(other.gameObject().transform().position());
}

void Goal_Script::dentNet(glm::vec3 ball) {
  if (red == nullptr || red->mesh == nullptr) return;
  engine::Mesh& net = *red->mesh;
  const std::vector<glm::vec3>& normals = net.normals();
  if (arrayOriginalVertices.size() != net.vertexCount()) return;
  const engine::Transform& frame = red->transform();
  const glm::vec3 b = frame.inverseTransformPoint(ball);
  std::vector<glm::vec3> shaped(arrayOriginalVertices.size());
  for (size_t i = 0; i < arrayOriginalVertices.size(); ++i) {
    const glm::vec3 rest = arrayOriginalVertices[i];
    const float d = glm::distance(frame.transformPoint(rest), ball);
    shaped[i] = rest;
    if (d >= kDentReach || i >= normals.size()) continue;
    // Only the side the net's normal faces gives way; the dent deepens as the ball comes nearer.
    const glm::vec3 v = b - rest;
    if (glm::dot(v, normals[i]) > 0.0f) shaped[i] = rest + v / (d + 0.1f);
  }
  net.setVertices(std::move(shaped));
}
