#pragma once

#include <vector>

#include "engine/core/component.hpp"

namespace engine {
class GameObject;
class Transform;
class Rigidbody;
}  // namespace engine

class InGameState_Script;
class Player_Script;

/// The ball ("Ball"): where the human's input meets the match.
///
/// Every frame it gathers the stick and the pass and shoot controls into the fields the players
/// read, keeps a carried ball in front of its carrier and spinning, and in open play picks the
/// local player the human steers (every half second) and sends the nearest visitor after the
/// ball. After the frame it lays the shadow. Players write `owner` and `inputPlayer`; the match
/// controls write the pressiPhone* flags.
class Sphere : public engine::Component {
 public:
  engine::GameObject* owner = nullptr;
  engine::GameObject* inputPlayer = nullptr;
  std::vector<engine::GameObject*> players;
  std::vector<engine::GameObject*> oponents;
  engine::Transform* shadowBall = nullptr;
  engine::Transform* blobPlayerSelected = nullptr;
  /// seconds since the last selection of the steered player
  float timeToSelectAgain = 0.0f;
  engine::GameObject* lastCandidatePlayer = nullptr;
  /// twice the stick axes, -2..2
  float fHorizontal = 0.0f;
  float fVertical = 0.0f;
  bool bPassButton = false;
  bool bShootButton = false;
  bool bShootButtonFinished = false;
  bool pressiPhoneShootButton = false;
  bool pressiPhonePassButton = false;
  bool pressiPhoneShootButtonEnded = false;
  InGameState_Script* inGame = nullptr;
  /// seconds the shoot control has been held; 0 while not held
  float timeShootButtonPressed = 0.0f;

  void ActivateNearestPlayer();
  void ActivateNearestOponent();
  /// The ball's rigid body (found at start-up).
  engine::Rigidbody* body() const { return body_; }

  template <class Type>
  static void bind(Type& type) {
    type.field("owner", &Sphere::owner)
        .field("inputPlayer", &Sphere::inputPlayer)
        .field("players", &Sphere::players)
        .field("oponents", &Sphere::oponents)
        .field("shadowBall", &Sphere::shadowBall)
        .field("blobPlayerSelected", &Sphere::blobPlayerSelected)
        .field("timeToSelectAgain", &Sphere::timeToSelectAgain)
        .field("lastCandidatePlayer", &Sphere::lastCandidatePlayer)
        .field("fHorizontal", &Sphere::fHorizontal)
        .field("fVertical", &Sphere::fVertical)
        .field("bPassButton", &Sphere::bPassButton)
        .field("bShootButton", &Sphere::bShootButton)
        .field("bShootButtonFinished", &Sphere::bShootButtonFinished)
        .field("pressiPhoneShootButton", &Sphere::pressiPhoneShootButton)
        .field("pressiPhonePassButton", &Sphere::pressiPhonePassButton)
        .field("pressiPhoneShootButtonEnded", &Sphere::pressiPhoneShootButtonEnded)
        .field("inGame", &Sphere::inGame)
        .field("timeShootButtonPressed", &Sphere::timeShootButtonPressed);
  }

 protected:
  void onStart() override;
  void onUpdate() override;
  void onLateUpdate() override;

 private:
  engine::Rigidbody* body_ = nullptr;
  /// The script of each object of `players` and `oponents`, kept while the world's structure
  /// stays as it was (both lists are scanned every frame of open play).
  void keepScripts();
  unsigned long scriptsFoundAt_ = ~0ul;
  std::vector<engine::GameObject*> playersSeen_;
  std::vector<engine::GameObject*> oponentsSeen_;
  std::vector<Player_Script*> playerScripts_;
  std::vector<Player_Script*> oponentScripts_;
};
