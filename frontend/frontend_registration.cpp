#include "frontend/frontend_registration.hpp"

#include <string>

#include "engine/audio/audio_clip_field.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/resources/resource_field.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/back_key_pause.hpp"
#include "frontend/button_click_sound.hpp"
#include "frontend/draw_menu_script.hpp"
#include "frontend/enter_game.hpp"
#include "frontend/image_fill_controller.hpp"
#include "frontend/lose_menu_script.hpp"
#include "frontend/main_menu_script.hpp"
#include "frontend/match_sound_cues.hpp"
#include "frontend/pause_menu_script.hpp"
#include "frontend/preview_idle.hpp"
#include "frontend/sound_data_field.hpp"
#include "frontend/sound_manager.hpp"
#include "frontend/splash_screen.hpp"
#include "frontend/team_opponent_script.hpp"
#include "frontend/team_player_script.hpp"
#include "frontend/timer_loading.hpp"
#include "frontend/toggle_music.hpp"
#include "frontend/toggle_sound.hpp"
#include "frontend/win_menu_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/sphere.hpp"

namespace {

void registerBootChain(engine::ComponentRegistry& registry) {
  registry.add<ImageFillController>("ImageFillController")
      .field("fillSlider", &ImageFillController::fillSlider)
      .field("targetFillValue", &ImageFillController::targetFillValue)
      .field("fillingTime", &ImageFillController::fillingTime);
  registry.add<SplashScreen>("SplashScreen")
      .field("loadingPage", &SplashScreen::loadingPage)
      .method("ShowTopBanners", &SplashScreen::ShowTopBanners)
      .method("HideTopBanners", &SplashScreen::HideTopBanners)
      .method("ShowAppOpenAd", &SplashScreen::ShowAppOpenAd)
      .method("LoadNextScene", &SplashScreen::LoadNextScene)
      .method("LoadSceneWithDelay", &SplashScreen::LoadSceneWithDelay);
  registry.add<TimerLoading>("TimerLoading")
      .field("counterText", &TimerLoading::counterText)
      .field("duration", &TimerLoading::duration)
      .field("barFill", &TimerLoading::barFill)
      .field("Action", &TimerLoading::Action)
      .field("CanShowReactAd", &TimerLoading::CanShowReactAd);
  registry.add<EnterGame>("EnterGame");
}

void registerMainMenu(engine::ComponentRegistry& registry) {
  registry.add<MainMenuScript>("MainMenuScript")
      .field("menuSettings", &MainMenuScript::menuSettings)
      .field("menuExit", &MainMenuScript::menuExit)
      .method("launchGame", &MainMenuScript::launchGame)
      .method("SettingsMenuShow", &MainMenuScript::SettingsMenuShow)
      .method("SettingsMenuHide", &MainMenuScript::SettingsMenuHide)
      .method("ExitMenuShow", &MainMenuScript::ExitMenuShow)
      .method("ExitMenuHide", &MainMenuScript::ExitMenuHide)
      .method("ShowAD", &MainMenuScript::ShowAD)
      .method("rateGame", &MainMenuScript::rateGame)
      .method("rateGameAndExit", &MainMenuScript::rateGameAndExit)
      .method("moreGames", &MainMenuScript::moreGames)
      .method("CrossPromoGame", &MainMenuScript::CrossPromoGame)
      .method("privacyPolicy", &MainMenuScript::privacyPolicy)
      .method("exitGame", &MainMenuScript::exitGame);
}

template <class Screen>
void registerSelectionOperations(engine::ComponentTypeBuilder<Screen>& type) {
  type.method("arrowLeftPress", &Screen::arrowLeftPress)
      .method("arrowRightPress", &Screen::arrowRightPress)
      .method("nextScreen", &Screen::nextScreen)
      .method("previousScreen", &Screen::previousScreen);
}

void registerTeamSelection(engine::ComponentRegistry& registry) {
  auto player = registry.add<TeamPlayerScript>("TeamPlayerScript");
  player.field("PlayerFlag", &TeamPlayerScript::PlayerFlag)
      .field("localMaterial", &TeamPlayerScript::localMaterial);
  registerSelectionOperations(player);
  auto opponent = registry.add<TeamOpponentScript>("TeamOpponentScript");
  opponent.field("visitMaterial", &TeamOpponentScript::visitMaterial)
      .field("opponentFlag", &TeamOpponentScript::opponentFlag);
  registerSelectionOperations(opponent);
  registry.add<PreviewIdle>("PreviewIdle")
      .field("clip", &PreviewIdle::clip)
      .field("turnSpeed", &PreviewIdle::turnSpeed);
}

template <class Menu>
void registerResultMenu(engine::ComponentRegistry& registry, const std::string& name) {
  registry.add<Menu>(name)
      .template method<const std::string&>("showPauseMenu", &Menu::showPauseMenu)
      .method("resumeGame", &Menu::resumeGame)
      .method("goToMainMenu", &Menu::goToMainMenu)
      .method("restartGame", &Menu::restartGame);
}

void registerMatchMenus(engine::ComponentRegistry& registry) {
  registry.add<PauseMenuScript>("PauseMenuScript")
      .method<const std::string&>("showPauseMenu", &PauseMenuScript::showPauseMenu)
      .method("resumeGame", &PauseMenuScript::resumeGame)
      .method("goToMainMenu", &PauseMenuScript::goToMainMenu)
      .method("restartGame", &PauseMenuScript::restartGame);
  registerResultMenu<WinMenuScript>(registry, "WinMenuScript");
  registerResultMenu<LoseMenuScript>(registry, "LoseMenuScript");
  registerResultMenu<DrawMenuScript>(registry, "DrawMenuScript");
  registry.add<BackKeyPause>("BackKeyPause")
      .field("pauseMenu", &BackKeyPause::pauseMenu)
      .field("resultMenus", &BackKeyPause::resultMenus);
}

void registerSound(engine::ComponentRegistry& registry) {
  registry.add<SoundManager>("SoundManager")
      .field("sfxSource", &SoundManager::sfxSource)
      .field("musicSource", &SoundManager::musicSource)
      .field("sounds", &SoundManager::sounds)
      .field("comboClips", &SoundManager::comboClips)
      .field("comboResetDelay", &SoundManager::comboResetDelay)
      .method<const std::string&>("PlaySFX", &SoundManager::PlaySFX)
      .method("StopMusic", &SoundManager::StopMusic)
      .method("PlayComboSound", &SoundManager::PlayComboSound)
      .method("ResetCombo", &SoundManager::ResetCombo)
      .method("ToggleSFX", &SoundManager::ToggleSFX)
      .method("ToggleMusic", &SoundManager::ToggleMusic);
  registry.add<ToggleMusic>("ToggleMusic");
  registry.add<ToggleSound>("ToggleSound");
  registry.add<ButtonClickSound>("ButtonClickSound").field("soundId", &ButtonClickSound::soundId);
  registry.add<MatchSoundCues>("MatchSoundCues")
      .field("referee", &MatchSoundCues::referee)
      .field("ball", &MatchSoundCues::ball)
      .field("resultMenus", &MatchSoundCues::resultMenus)
      .field("music", &MatchSoundCues::music)
      .field("kickOffWhistle", &MatchSoundCues::kickOffWhistle)
      .field("halfTimeWhistle", &MatchSoundCues::halfTimeWhistle)
      .field("fullTimeWhistle", &MatchSoundCues::fullTimeWhistle)
      .field("goalCheer", &MatchSoundCues::goalCheer)
      .field("kickSound", &MatchSoundCues::kickSound)
      .field("kickSpeedGain", &MatchSoundCues::kickSpeedGain)
      .field("kickQuietTime", &MatchSoundCues::kickQuietTime);
}

}  // namespace

void registerFrontendComponents(engine::ComponentRegistry& registry) {
  registerBootChain(registry);
  registerMainMenu(registry);
  registerTeamSelection(registry);
  registerMatchMenus(registry);
  registerSound(registry);
}
