/*
 * Plays the front end by itself: it works out which widget a player would press next, sends a
 * pointer down on it, and a pointer up on the following frame. beginFrame is the whole loop: it
 * finishes a held press, notices a change of scene, waits out the pauses, then asks overlayTarget
 * and, when nothing lies over the screen, nextTarget. Both look objects up by name through find,
 * which caches per structure revision.
 */
#include "frontend/frontend_autoplay.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/game_object.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/constants.hpp"
#include "frontend/team_opponent_script.hpp"
#include "frontend/team_player_script.hpp"

namespace {

// The controls a person presses on the way to the match, by their object names in the scenes.
constexpr const char* kPrivacyPage = "Privacy Page";
constexpr const char* kPrivacyContinue = "Privacy Continue Button";
constexpr const char* kTapToPlay = "Tap To Play Button";
constexpr const char* kPlay = "Play Button";
constexpr const char* kArrowRight = "Arrow Right Button";
constexpr const char* kNext = "Next Button";
// The ad layer's screens above every scene: the consent form and a full-screen ad.
constexpr const char* kConsentForm = "Consent Form";
constexpr const char* kConsent = "Consent Button";
constexpr const char* kAdModal = "Ad Modal";
constexpr const char* kAdClose = "Ad Close Button";
constexpr const char* kAdCountdown = "Ad Countdown";
constexpr const char* kNoVideoNotice = "No Video Notice";
constexpr const char* kNoVideoOk = "No Video OK Button";

// screenRect gives a corner in x, y and the size in z, w: (100, 200, 80, 40) has its centre at
// (140, 220).
glm::vec2 centreOf(const engine::RectLayout& layout) {
  const glm::vec4 r = layout.screenRect();
  return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

}  // namespace

FrontendAutoplay::FrontendAutoplay(engine::World& world, std::optional<int> localTeam,
                                   std::optional<int> visitingTeam)
    : world_(world), localTeam_(localTeam), visitingTeam_(visitingTeam) {}

FrontendAutoplay& FrontendAutoplay::install(engine::World& world, std::optional<int> localTeam,
                                            std::optional<int> visitingTeam) {
  if (FrontendAutoplay* existing = of(world)) return *existing;
  engine::UiSystem::install(world);
  return world.addSystem<FrontendAutoplay>(world, localTeam, visitingTeam);
}

FrontendAutoplay* FrontendAutoplay::of(const engine::World& world) {
  return world.system<FrontendAutoplay>();
}

// Forgets a press still held, so beginFrame sends no release into the next scene. Clearing scene_
// makes even a reload of the same scene count as new, with its own look and its own tap.
void FrontendAutoplay::sceneUnloaded() {
  holding_ = false;
  tapped_ = false;
  scene_.clear();
}

void FrontendAutoplay::beginFrame() {
  engine::UiSystem* ui = engine::UiSystem::of(world_);
  const engine::SceneManager* scenes = engine::SceneManager::of(world_);
  if (ui == nullptr) return;
  const double now = world_.time().unscaledTime();

  // A press spans two frames: down in one, up at the same point in the next. pressInterval counts
  // from this release, and the return keeps a new press out of the same frame.
  if (holding_) {
    ui->pointerUp(POINTER_ID, heldAt_);
    ui->pointerGone(POINTER_ID);
    holding_ = false;
    lastPress_ = now;
    return;
  }
  const std::string scene = scenes != nullptr ? scenes->activeSceneName() : std::string();
  if (scene != scene_) {
    scene_ = scene;
    sceneSince_ = now;
    lastPress_ = -1.0;
    tapped_ = false;
  }
  if (lastPress_ >= 0.0 && now - lastPress_ < pressInterval) return;
  // A form or an ad over the screen is dealt with first, as a person would, after a look.
  if (const auto over = overlayTarget(now)) {
    // A set optional holding null means something is over the screen but must not be pressed yet,
    // so the scene below waits too; only nullopt lets control go on to nextTarget.
    if (*over != nullptr) press(**over);
    return;
  }
  if (now - sceneSince_ < thinkTime) return;
  if (engine::GameObject* target = nextTarget(scene_)) press(*target);
}

std::optional<engine::GameObject*> FrontendAutoplay::overlayTarget(double now) {
  engine::GameObject* target = nullptr;
  std::string what;
  // Topmost first: a full-screen ad is drawn above the consent form.
  if (find(kAdModal) != nullptr) {
    what = kAdModal;
    // A rewarded ad is watched to the end of its countdown before it is closed.
    target = find(kAdCountdown) != nullptr ? nullptr : find(kAdClose);
  } else if (find(kConsentForm) != nullptr) {
    what = kConsentForm;
    target = find(kConsent);
  } else if (find(kNoVideoNotice) != nullptr) {
    what = kNoVideoNotice;
    target = find(kNoVideoOk);
  }
  if (what.empty()) {
    overlay_.clear();
    return std::nullopt;
  }
  if (what != overlay_) {
    // A different overlay starts its own look. The clock runs from its appearance, so an ad whose
    // countdown outlasts thinkTime needs no second look once the countdown object is gone.
    overlay_ = what;
    overlaySince_ = now;
  }
  if (now - overlaySince_ < thinkTime) return nullptr;
  return target;
}

engine::GameObject* FrontendAutoplay::nextTarget(const std::string& scene) {
  if (scene == Constants::SCENE_PRE_LOADER) {
    return find(kPrivacyPage) != nullptr ? find(kPrivacyContinue) : nullptr;
  }
  if (scene == Constants::SCENE_TAP_TO_PLAY) {
    // The splash gets at most one tap per visit; later frames wait for the scene to change.
    if (tapped_) return nullptr;
    tapped_ = true;
    return find(kTapToPlay);
  }
  if (scene == Constants::SCENE_MAIN_MENU) return find(kPlay);
  if (scene == Constants::SCENE_SELECT_PLAYER) {
    const auto* screen = world_.findObjectOfType<TeamPlayerScript>();
    return screen != nullptr ? selectionTarget(screen->currentTeam(), localTeam_) : nullptr;
  }
  if (scene == Constants::SCENE_SELECT_OPPONENT) {
    const auto* screen = world_.findObjectOfType<TeamOpponentScript>();
    return screen != nullptr ? selectionTarget(screen->currentTeam(), visitingTeam_) : nullptr;
  }
  return nullptr;
}

// With team 3 wanted and team 1 shown, this gives the arrow; the caller reads the shown team
// afresh for each press, and once it is 3 this gives the next button. An unset team goes straight
// to next.
engine::GameObject* FrontendAutoplay::selectionTarget(int current, std::optional<int> wanted) {
  return find(wanted && *wanted != current ? kArrowRight : kNext);
}

engine::GameObject* FrontendAutoplay::find(const char* name) {
  if (foundAt_ != world_.structureRevision()) {
    found_.clear();
    foundAt_ = world_.structureRevision();
  }
  // Compares addresses, not text, so callers must pass the constants above. A null result is
  // cached too: a missing name is not searched for again until the structure revision changes.
  for (const auto& [n, o] : found_) {
    if (n == name) return o;
  }
  engine::GameObject* o = world_.find(name);
  found_.emplace_back(name, o);
  return o;
}

void FrontendAutoplay::press(engine::GameObject& target) {
  const auto* layout = target.getComponent<engine::RectLayout>();
  if (layout == nullptr) {
    spdlog::warn("autoplay: '{}' is not a widget; nothing to press", target.name());
    return;
  }
  // Kept for the release, which beginFrame sends to this point even if the widget has moved by
  // then.
  heldAt_ = centreOf(*layout);
  engine::UiSystem& ui = *engine::UiSystem::of(world_);
  ui.pointerMove(POINTER_ID, heldAt_);
  ui.pointerDown(POINTER_ID, heldAt_);
  holding_ = true;
  ++presses_;
  spdlog::info("autoplay presses '{}' in {}", target.name(), scene_);
}
