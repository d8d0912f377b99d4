#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.hpp"

namespace engine {
class GameObject;
}

/// The built-in player of the front end (--autoplay): from the boot scene to the kick-off it
/// presses what a person would press, through the widgets' pointer routing, so a press lands
/// only where a person's would (a panel over a button takes it). It accepts the privacy page,
/// taps the splash, presses play, steps each selection screen to the wanted team with the right
/// arrow and presses next. In the match it does nothing; the match's own autoplay plays. Over
/// any screen it answers the consent form with consent and closes a full-screen ad with its
/// close button (after a rewarded ad's countdown).
///
/// Each screen is looked at for `thinkTime` before the first press; a press is held for one
/// frame. Times are unscaled, so a menu at time scale 0 is still worked.
class FrontendAutoplay : public engine::EngineSystem {
 public:
  /// unscaled seconds a new screen is looked at before its first press
  float thinkTime = 0.6f;
  /// unscaled seconds between two presses on the same screen
  float pressInterval = 0.25f;
  /// the pointer the presses use; apart from the mouse (0) and fingers
  static constexpr int POINTER_ID = 41;

  /// Teams (0..15) to pick on the two selection screens; unset keeps the team each screen
  /// starts on.
  FrontendAutoplay(engine::World& world, std::optional<int> localTeam,
                   std::optional<int> visitingTeam);

  /// Adds the autoplay to the world (once; a second call returns the first).
  static FrontendAutoplay& install(engine::World& world, std::optional<int> localTeam = {},
                                   std::optional<int> visitingTeam = {});
  static FrontendAutoplay* of(const engine::World& world);

  /// How many presses it has made, for the run's log.
  int presses() const { return presses_; }

  void beginFrame() override;
  void sceneUnloaded() override;

 private:
  /// The object to press now on this screen, or null to wait.
  engine::GameObject* nextTarget(const std::string& scene);
  engine::GameObject* selectionTarget(int current, std::optional<int> wanted);
  /// The consent form or a full-screen ad over the screen: what to press on it, or null to wait;
  /// nothing when neither is there.
  std::optional<engine::GameObject*> overlayTarget(double now);
  void press(engine::GameObject& target);
  /// `World::find(name)`, kept until the world's structure next changes: a frame asks for up to
  /// three names, and a scan of every object for each was a twentieth of a match.
  engine::GameObject* find(const char* name);

  engine::World& world_;
  std::optional<int> localTeam_;
  std::optional<int> visitingTeam_;
  std::string scene_;
  double sceneSince_ = 0.0;
  double lastPress_ = -1.0;
  bool holding_ = false;
  glm::vec2 heldAt_{0.0f};
  bool tapped_ = false;
  std::string overlay_;
  double overlaySince_ = 0.0;
  int presses_ = 0;
  /// The names found since the structure revision `foundAt_` (by the names' addresses: they are
  /// the constants above).
  unsigned long foundAt_ = ~0ul;
  std::vector<std::pair<const char*, engine::GameObject*>> found_;
};
