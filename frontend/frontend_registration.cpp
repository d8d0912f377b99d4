/*
 * Ties front-end component classes to the names that scene files call them by, so that a scene can
 * create them. One function makes one add call per class on the registry it is given and keeps no
 * state of its own, so it has to run before a scene that uses these names is loaded.
 */
#include "frontend/frontend_registration.hpp"

#include <string>

#include "engine/audio/audio_clip_field.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/resources/resource_field.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/back_key_navigation.hpp"
#include "frontend/back_key_pause.hpp"
#include "frontend/button_click_sound.hpp"
#include "frontend/draw_menu_script.hpp"
#include "frontend/enter_game.hpp"
#include "frontend/highlights_flow.hpp"
#include "frontend/image_fill_controller.hpp"
#include "frontend/lose_menu_script.hpp"
#include "frontend/main_menu_script.hpp"
#include "frontend/match_ad_placements.hpp"
#include "frontend/match_sound_cues.hpp"
#include "frontend/pause_menu_script.hpp"
#include "frontend/preview_idle.hpp"
#include "frontend/result_summary.hpp"
#include "frontend/settings_screen.hpp"
#include "frontend/sound_data_field.hpp"
#include "frontend/sound_manager.hpp"
#include "frontend/splash_screen.hpp"
#include "frontend/team_opponent_script.hpp"
#include "frontend/team_player_script.hpp"
#include "frontend/timer_loading.hpp"
#include "frontend/toggle_crowd.hpp"
#include "frontend/toggle_music.hpp"
#include "frontend/toggle_sound.hpp"
#include "frontend/win_menu_script.hpp"
#include "match/in_game_state_script.hpp"
#include "match/sphere.hpp"

// add is a template over the component, so the full class must be visible here, which is why the
// component headers are included. The string is separate from the class name: renaming a class
// leaves scene files valid, while changing a string cuts off the scenes that use the old one.
void registerFrontendComponents(engine::ComponentRegistry& registry) {
  // the boot chain
  registry.add<ImageFillController>("ImageFillController");
  registry.add<SplashScreen>("SplashScreen");
  registry.add<TimerLoading>("TimerLoading");
  registry.add<EnterGame>("EnterGame");
  registry.add<MainMenuScript>("MainMenuScript");
  // team selection
  registry.add<TeamPlayerScript>("TeamPlayerScript");
  registry.add<TeamOpponentScript>("TeamOpponentScript");
  registry.add<PreviewIdle>("PreviewIdle");
  // the match's menus
  registry.add<PauseMenuScript>("PauseMenuScript");
  registry.add<WinMenuScript>("WinMenuScript");
  registry.add<HighlightsFlow>("HighlightsFlow");
  registry.add<LoseMenuScript>("LoseMenuScript");
  // DrawMenuScript adds nothing to ResultMenuScript, yet it needs its own entry, because a name is
  // registered for one class and not inherited from its base.
  registry.add<DrawMenuScript>("DrawMenuScript");
  registry.add<BackKeyPause>("BackKeyPause");
  registry.add<MatchAdPlacements>("MatchAdPlacements");
  registry.add<ResultSummary>("ResultSummary");
  registry.add<BackKeyNavigation>("BackKeyNavigation");
  registry.add<SettingsScreen>("SettingsScreen");
  // sound
  registry.add<SoundManager>("SoundManager");
  registry.add<ToggleMusic>("ToggleMusic");
  registry.add<ToggleSound>("ToggleSound");
  registry.add<ToggleCrowd>("ToggleCrowd");
  registry.add<ButtonClickSound>("ButtonClickSound");
  registry.add<MatchSoundCues>("MatchSoundCues");
}
