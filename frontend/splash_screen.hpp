#pragma once

#include "engine/core/component.hpp"

class TimerLoading;

/// The tap-to-play splash. Shortly after it starts it asks for the two top banners and an
/// app-open advertisement; the tap (`LoadNextScene`, bound to the splash's full-screen control)
/// shows the loading page, asks for the medium banner and, 5 s later, opens the scene after the
/// splash by build position. `loadingPage` is set with the scene.
class SplashScreen : public engine::Component {
 public:
  /// the loading page of this scene, shown on the tap; required
  TimerLoading* loadingPage = nullptr;

  /// seconds of scaled game time from the start to the top banners
  static constexpr float TOP_BANNERS_DELAY = 0.3f;
  /// seconds of scaled game time from the start to the app-open advertisement
  static constexpr float APP_OPEN_DELAY = 0.5f;
  /// seconds of scaled game time from the tap to the next scene
  static constexpr float NEXT_SCENE_DELAY = 5.0f;

  void ShowTopBanners();
  void HideTopBanners();
  void ShowAppOpenAd();
  void LoadNextScene();
  void LoadSceneWithDelay();

  template <class Type>
  static void bind(Type& type) {
    type.field("loadingPage", &SplashScreen::loadingPage)
        .method("ShowTopBanners", &SplashScreen::ShowTopBanners)
        .method("HideTopBanners", &SplashScreen::HideTopBanners)
        .method("ShowAppOpenAd", &SplashScreen::ShowAppOpenAd)
        .method("LoadNextScene", &SplashScreen::LoadNextScene)
        .method("LoadSceneWithDelay", &SplashScreen::LoadSceneWithDelay);
  }

 protected:
  void onStart() override;
};
