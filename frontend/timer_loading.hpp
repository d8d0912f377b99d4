#pragma once

#include "engine/core/action.hpp"
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

/// The loading page: each time its object becomes active it counts `duration` seconds of scaled
/// game time on a bar and a label ("Loading 37%"), then shows "Loading 100%", logs "Completed"
/// and runs `Action`. With `CanShowReactAd` it keeps the medium banner up while it counts. The
/// fields are set with the scene; the splash activates the page.
class TimerLoading : public engine::Component {
 public:
  /// shows "Loading " n "%"; required
  engine::Text* counterText = nullptr;
  /// seconds of scaled game time
  float duration = 5.0f;
  /// the progress bar; required
  engine::Image* barFill = nullptr;
  /// run once when counting ends; may be empty
  engine::Action<> Action;
  bool CanShowReactAd = false;

  /// p (0..1) as a whole percentage, halves going to the even neighbour (0.125 gives 12).
  static int percentOf(float p);

  template <class Type>
  static void bind(Type& type) {
    type.field("counterText", &TimerLoading::counterText)
        .field("duration", &TimerLoading::duration)
        .field("barFill", &TimerLoading::barFill)
        .field("Action", &TimerLoading::Action)
        .field("CanShowReactAd", &TimerLoading::CanShowReactAd);
  }

 protected:
  void onEnable() override;

 private:
  engine::Routine counting();
};
