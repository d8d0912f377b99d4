/*
 * Builds a full-screen settings panel once, hidden, and reuses one set of row widgets for its
 * pages. rowsOf describes a page as rows with callbacks, showPage lays them over the widgets, and
 * refresh repaints values and focus. Pointer presses and the keys read in onUpdate end in the same
 * row methods; edits of the settings go through change to GameSettingsService, while mute rows go
 * to the menu's switch or the sound manager. The shared focus_ is 0 for the page tabs, then 1 to
 * rowCount() for the rows, then one more for Back. A pending rebinding lives in capture_.
 */
#include "frontend/settings_screen.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/game_settings_service.hpp"
#include "frontend/sound_manager.hpp"
#include "frontend/toggle_music.hpp"
#include "frontend/toggle_sound.hpp"
#include "match/match_settings.hpp"

namespace {

using engine::BindDevice;
using engine::PlayerAction;

constexpr glm::vec4 kBacking{0.04f, 0.14f, 0.08f, 1.0f};
constexpr glm::vec4 kRowIdle{1.0f, 1.0f, 1.0f, 0.06f};
constexpr glm::vec4 kRowFocused{0.18f, 0.62f, 0.31f, 0.95f};
constexpr glm::vec4 kButtonIdle{0.12f, 0.36f, 0.2f, 1.0f};
// Marks the tab of the page on show while the focus is elsewhere.
constexpr glm::vec4 kButtonCurrent{0.25f, 0.55f, 0.33f, 1.0f};
constexpr glm::vec4 kButtonFocused{0.95f, 0.8f, 0.2f, 1.0f};
constexpr glm::vec4 kNoticeColour{1.0f, 0.85f, 0.35f, 1.0f};

constexpr std::array<const char*, SettingsScreen::kPageCount> kPageNames{
    "Match", "Sound", "Display", "Keys", "Controller"};
/// reference pixels from the screen's centre
constexpr float kTitleY = 300.0f;
constexpr float kTabsY = 222.0f;
constexpr float kFirstRowY = 140.0f;
// Rows are 46 high, so this step leaves a gap of 6. An eighth row would be centred at 140 - 7 * 52
// = -224 and end at -247, just above the notice, whose top edge is at -250.
constexpr float kRowStep = 52.0f;
constexpr float kNoticeY = -270.0f;
constexpr float kBackY = -318.0f;
/// percent a volume moves per step
constexpr int kVolumeStep = 10;

// A widget centred at `centre` (reference pixels from the middle of the screen).
engine::RectLayout& place(engine::GameObject& o, glm::vec2 centre, glm::vec2 size) {
  auto& r = o.addComponent<engine::RectLayout>();
  // With both anchors on one point, sizeDelta is the widget's full size and not an addition to its
  // parent's.
  r.anchorMin = r.anchorMax = {0.5f, 0.5f};
  r.pivot = {0.5f, 0.5f};
  r.anchoredPosition = centre;
  r.sizeDelta = size;
  return r;
}

engine::Text& addText(engine::World& world, engine::GameObject& parent, const std::string& name,
                      glm::vec2 centre, glm::vec2 size, float fontSize, engine::TextAlign align) {
  engine::GameObject& o = world.createObject(name, &parent);
  place(o, centre, size);
  auto& t = o.addComponent<engine::Text>();
  t.fontSize = fontSize;
  t.alignment = align;
  // Keeps the text out of hit testing, so a press on a caption reaches the button it lies on.
  t.raycastTarget = false;
  return t;
}

engine::Image& addButton(engine::World& world, engine::GameObject& parent, const std::string& name,
                         const std::string& label, glm::vec2 centre, glm::vec2 size,
                         std::function<void()> onClick) {
  engine::GameObject& o = world.createObject(name, &parent);
  place(o, centre, size);
  auto& image = o.addComponent<engine::Image>();
  image.colour = kButtonIdle;
  o.addComponent<engine::Button>().onClick.add(std::move(onClick));
  addText(world, o, "Label", {0.0f, 0.0f}, size, 24.0f, engine::TextAlign::Center).text = label;
  return image;
}

// Where `current` stands among the choices; the first place for a value not among them.
template <class T, std::size_t N>
long placeOf(const T (&choices)[N], T current) {
  const T* at = std::find(std::begin(choices), std::end(choices), current);
  return at == std::end(choices) ? 0 : at - std::begin(choices);
}

// Moves through a list of choices by `by`, staying at the ends.
template <class T, std::size_t N>
T stepChoice(const T (&choices)[N], T current, int by) {
  // The place is clamped, not the value: with three choices, place 2 stepped by 1 gives 3 and is
  // held at 2. An unlisted value counts as place 0, so a step up from it lands on the second
  // choice.
  return choices[std::clamp(placeOf(choices, current) + by, 0L, static_cast<long>(N) - 1)];
}

// The next choice, round from the last to the first: what a press on the row does.
template <class T, std::size_t N>
T nextChoice(const T (&choices)[N], T current) {
  // With three choices, place 2 leads to (2 + 1) % 3 = 0.
  return choices[static_cast<std::size_t>(placeOf(choices, current) + 1) % N];
}

std::string onOff(bool on) { return on ? "On" : "Off"; }

std::string actionLabel(PlayerAction action) {
  switch (action) {
    case PlayerAction::Pass:
      return "Pass";
    case PlayerAction::Shoot:
      return "Shoot";
    case PlayerAction::Pause:
      return "Pause";
    case PlayerAction::Up:
      return "Up";
    case PlayerAction::Down:
      return "Down";
    case PlayerAction::Left:
      return "Left";
    case PlayerAction::Right:
      return "Right";
  }
  return "";
}

std::string difficultyLabel(Difficulty d) {
  switch (d) {
    case Difficulty::Easy:
      return "Easy";
    case Difficulty::Normal:
      return "Normal";
    case Difficulty::Hard:
      return "Hard";
  }
  return "";
}

// The order is the stepping order: the right arrow moves towards Hard and stops there.
constexpr Difficulty kDifficulties[] = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard};

// Tested against the default bindings, not the player's, so a capture can be cancelled the same
// way whatever has been rebound. The control must both stand for Escape and be reserved; one that
// meets a single condition goes on to be tried as a binding.
bool backKey(engine::PhysicalKey control) {
  return engine::KeyBindings::defaults().keyFor(control) == engine::Key::Escape &&
         engine::KeyBindings::reserved(control);
}

}  // namespace

// The widgets exist from creation on, so open and close only switch the panel's active state.
void SettingsScreen::onCreate() { build(); }

void SettingsScreen::build() {
  engine::World& w = world();
  auto* canvas = gameObject().getComponent<engine::Canvas>();
  // A canvas already on the object keeps its own resolution, scaling and sort order.
  if (canvas == nullptr) {
    canvas = &gameObject().addComponent<engine::Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->scaleMode = engine::CanvasScaleMode::Expand;
    canvas->sortOrder = kCanvasSortOrder;
  }
  // The screen moves its own focus over its rows; the menus' focus keeps off it, and the opaque
  // panel keeps it off the menu below.
  canvas->navigable = false;
  panel_ = &w.createObject("Settings Screen Panel", &gameObject());
  auto& fill = panel_->addComponent<engine::RectLayout>();
  // Anchors in opposite corners with no extra size stretch the panel over the whole canvas.
  fill.anchorMin = {0.0f, 0.0f};
  fill.anchorMax = {1.0f, 1.0f};
  fill.sizeDelta = {0.0f, 0.0f};
  // Opaque and hit by every press, so nothing below reads or answers.
  panel_->addComponent<engine::Image>().colour = kBacking;
  addText(w, *panel_, "Title", {0.0f, kTitleY}, {800.0f, 70.0f}, 40.0f, engine::TextAlign::Center)
      .text = "Settings";
  for (int p = 0; p < kPageCount; ++p) {
    // Tab centres start at -480 and lie 240 apart, so the third is at 0; a width of 220 leaves
    // gaps of 20.
    tabs_.push_back(&addButton(w, *panel_, std::string(kPageNames[p]) + " Page Button",
                               kPageNames[p], {-480.0f + 240.0f * static_cast<float>(p), kTabsY},
                               {220.0f, 60.0f}, [this, p] {
                                 // The row that was waiting for a control leaves the screen with
                                 // its page, so the wait ends too.
                                 capture_.reset();
                                 showPage(static_cast<Page>(p));
                                 // Back to the tab bar, because the old stop may not exist on a
                                 // page with fewer rows.
                                 focus_ = 0;
                                 refresh();
                               }));
  }
  // The callbacks keep just the index and look the row up in rows_ when pressed, so one widget can
  // serve a different setting on each page.
  for (int i = 0; i < kRows; ++i) {
    RowWidgets& r = rowWidgets_[i];
    const float y = kFirstRowY - kRowStep * static_cast<float>(i);
    r.root = &w.createObject("Settings Row " + std::to_string(i + 1), panel_);
    place(*r.root, {0.0f, y}, {900.0f, 46.0f});
    r.backing = &r.root->addComponent<engine::Image>();
    r.backing->colour = kRowIdle;
    r.root->addComponent<engine::Button>().onClick.add([this, i] {
      // Row i is focus stop i + 1, since stop 0 is the tab bar. Set before the press so that the
      // repaint in pressRow already shows the new focus.
      focus_ = i + 1;
      pressRow(i);
    });
    r.label = &addText(w, *r.root, "Label", {-200.0f, 0.0f}, {460.0f, 46.0f}, 26.0f,
                       engine::TextAlign::Left);
    r.value = &addText(w, *r.root, "Value", {260.0f, 0.0f}, {260.0f, 46.0f}, 26.0f,
                       engine::TextAlign::Center);
    // Kept as an object and not as an image, because showPage switches whole arrows on and off.
    r.arrows[0] =
        &addButton(w, *r.root, "Less Button", "<", {100.0f, 0.0f}, {56.0f, 42.0f}, [this, i] {
           focus_ = i + 1;
           stepRow(i, -1);
         }).gameObject();
    r.arrows[1] =
        &addButton(w, *r.root, "More Button", ">", {420.0f, 0.0f}, {56.0f, 42.0f}, [this, i] {
           focus_ = i + 1;
           stepRow(i, 1);
         }).gameObject();
  }
  notice_ = &addText(w, *panel_, "Notice", {0.0f, kNoticeY}, {1100.0f, 40.0f}, 24.0f,
                     engine::TextAlign::Center);
  notice_->colour = kNoticeColour;
  backButton_ = &addButton(w, *panel_, "Settings Back Button", "Back", {0.0f, kBackY},
                           {260.0f, 60.0f}, [this] { close(); });
  panel_->setActive(false);
}

// The panel's active flag is the sole record of being open, so there is no second flag to keep in
// step.
bool SettingsScreen::isOpen() const { return panel_ != nullptr && panel_->activeSelf(); }

const std::string& SettingsScreen::notice() const {
  // The method returns a reference, so the empty text has to outlive the call.
  static const std::string none;
  return notice_ != nullptr ? notice_->text : none;
}

// Lets other users of the back key find out that a press belongs to a settings screen. A screen
// closed by the key still claims it for the rest of that frame; otherwise the answer would depend
// on which component updates first. closedThisWay_ keeps the frame number from counting before any
// such close.
bool SettingsScreen::tookBackKey(const engine::World& world) {
  const unsigned long frame = world.time().frameCount();
  for (const SettingsScreen* s : world.findObjectsOfType<SettingsScreen>()) {
    if (s->isOpen() || (s->closedThisWay_ && s->closedByBackKey_ == frame)) return true;
  }
  return false;
}

void SettingsScreen::open() {
  if (panel_ == nullptr) return;
  // The settings are the game's from here on, whichever scene first opened the screen.
  GameSettingsService::install(world());
  // Drops what is left of an earlier visit. page_ is kept, so the screen opens on the page last
  // shown.
  capture_.reset();
  setNotice("");
  panel_->setActive(true);
  showPage(page_);
  // Has to follow showPage, which sets the row count. The focus starts on the first row, or on the
  // tabs if the page has none.
  focus_ = rowCount() > 0 ? 1 : 0;
  refresh();
}

// Nothing is saved here, since change has already handed each edit to the service.
void SettingsScreen::close() {
  capture_.reset();
  if (panel_ != nullptr) panel_->setActive(false);
}

void SettingsScreen::setNotice(const std::string& text) {
  if (notice_ != nullptr) notice_->text = text;
}

// Edits a copy of the settings in force and hands the whole over, so the service can compare it
// with the current ones. install returns an existing service unchanged, which makes it the lookup
// as well.
void SettingsScreen::change(const std::function<void(GameSettings&)>& edit) {
  GameSettingsService& service = GameSettingsService::install(world());
  GameSettings next = service.settings();
  edit(next);
  service.change(next);
}

void SettingsScreen::toggleMute(bool music) {
  // The main menu's own switch, when it is there, flips and shows the change; in the match the
  // sound manager alone keeps the switch.
  for (engine::Toggle* t : world().findObjectsOfType<engine::Toggle>(true)) {
    const bool mine = music ? t->gameObject().getComponent<ToggleMusic>() != nullptr
                            : t->gameObject().getComponent<ToggleSound>() != nullptr;
    if (mine) {
      // Just the first match is flipped, and the return keeps the code below from flipping the
      // same mute back.
      t->setIsOn(!t->isOn());
      return;
    }
  }
  if (SoundManager::Instance == nullptr) return;
  if (music) {
    SoundManager::Instance->ToggleMusic();
  } else {
    SoundManager::Instance->ToggleSFX();
  }
}

// Describes one page as rows of label, value reader, step and press. Values are read at each
// refresh and not copied, so a change made elsewhere shows up too. A row with a null step has no
// arrows and ignores left and right; a null press makes pressing it do nothing.
std::vector<SettingsScreen::Row> SettingsScreen::rowsOf(Page page) {
  // The row callbacks hold this lambda by copy because they outlive the call; capturing it by
  // reference would leave them dangling.
  const auto settings = [this]() -> const GameSettings& {
    return GameSettingsService::install(world()).settings();
  };
  std::vector<Row> rows;
  switch (page) {
    case Page::Match:
      rows.push_back({"Match length",
                      [settings] { return std::to_string(settings().matchMinutes) + " minutes"; },
                      [this](int by) {
                        change([by](GameSettings& s) {
                          s.matchMinutes =
                              stepChoice(MatchSettings::kMinutesChoices, s.matchMinutes, by);
                        });
                      },
                      [this] {
                        change([](GameSettings& s) {
                          s.matchMinutes =
                              nextChoice(MatchSettings::kMinutesChoices, s.matchMinutes);
                        });
                      }});
      rows.push_back({"Difficulty", [settings] { return difficultyLabel(settings().difficulty); },
                      [this](int by) {
                        change([by](GameSettings& s) {
                          s.difficulty = stepChoice(kDifficulties, s.difficulty, by);
                        });
                      },
                      [this] {
                        change([](GameSettings& s) {
                          s.difficulty = nextChoice(kDifficulties, s.difficulty);
                        });
                      }});
      break;
    case Page::Sound:
      for (const bool music : {true, false}) {
        // Volumes have no press action, as they are a range and not a list to go round.
        rows.push_back({music ? "Music volume" : "Effects volume",
                        [settings, music] {
                          const GameSettings& s = settings();
                          return std::to_string(music ? s.musicVolume : s.effectsVolume) + "%";
                        },
                        [this, music](int by) {
                          change([by, music](GameSettings& s) {
                            int& v = music ? s.musicVolume : s.effectsVolume;
                            // From 95 a step up gives 105 and is held at 100; the next step down
                            // then gives 90.
                            v = std::clamp(v + by * kVolumeStep, 0, 100);
                          });
                        },
                        nullptr});
      }
      for (const bool music : {true, false}) {
        // With two states the direction of a step has no meaning, so both arrows and a press all
        // flip the switch.
        rows.push_back(
            {music ? "Music" : "Effects",
             [music] {
               const SoundManager* m = SoundManager::Instance;
               // Without a sound manager there is no mute state to read, so the row shows a dash.
               if (m == nullptr) return std::string("-");
               return (music ? m->musicIsMuted() : m->sfxIsMuted()) ? std::string("Muted")
                                                                    : std::string("On");
             },
             [this, music](int) { toggleMute(music); }, [this, music] { toggleMute(music); }});
      }
      break;
    case Page::Display: {
      // Builds an on/off row for whichever bool member it is given. The member pointer is captured
      // by value, and a step in either direction flips it.
      const auto flag = [this, settings](const char* label, bool GameSettings::*field) {
        return Row{
            label, [settings, field] { return onOff(settings().*field); },
            [this, field](int) { change([field](GameSettings& s) { s.*field = !(s.*field); }); },
            [this, field] { change([field](GameSettings& s) { s.*field = !(s.*field); }); }};
      };
      rows.push_back(flag("Fullscreen", &GameSettings::fullscreen));
      rows.push_back(flag("Vsync", &GameSettings::vsync));
      rows.push_back({"Frame-rate cap",
                      [settings] {
                        const int cap = settings().frameCap;
                        // A stored cap of 0 stands for no cap.
                        return cap == 0 ? std::string("Off") : std::to_string(cap) + " fps";
                      },
                      [this](int by) {
                        change([by](GameSettings& s) {
                          s.frameCap = stepChoice(GameSettings::kFrameCaps, s.frameCap, by);
                        });
                      },
                      [this] {
                        change([](GameSettings& s) {
                          s.frameCap = nextChoice(GameSettings::kFrameCaps, s.frameCap);
                        });
                      }});
      break;
    }
    case Page::Keys:
    case Page::Pad: {
      // Both pages share the code below and differ in the device whose controls they show and
      // rebind.
      const BindDevice device = page == Page::Keys ? BindDevice::Keyboard : BindDevice::Gamepad;
      for (std::size_t i = 0; i < engine::kPlayerActionCount; ++i) {
        // Relies on the actions being numbered from 0 without gaps; a new one also needs a case in
        // actionLabel, or its row has an empty label.
        const auto action = static_cast<PlayerAction>(i);
        rows.push_back({actionLabel(action),
                        [this, settings, action, device] {
                          // The row being rebound shows dots until the wait ends.
                          if (capture_ && capture_->action == action && capture_->device == device)
                            return std::string("...");
                          return engine::KeyBindings::name(
                              settings().bindings.control(action, device));
                        },
                        nullptr, [this, action, device] { startCapture(action, device); }});
      }
      rows.push_back({"Reset to defaults", [] { return std::string(); }, nullptr,
                      [this, device] {
                        // Resets this page's device and leaves the other one's controls alone. All
                        // actions go into one edit, so the service never receives a half-reset
                        // set.
                        change([device](GameSettings& s) {
                          const engine::KeyBindings defaults = engine::KeyBindings::defaults();
                          for (std::size_t i = 0; i < engine::kPlayerActionCount; ++i) {
                            const auto a = static_cast<PlayerAction>(i);
                            s.bindings.setControl(a, defaults.control(a, device));
                          }
                        });
                        setNotice(device == BindDevice::Keyboard
                                      ? "The keys are back to their defaults"
                                      : "The controller's buttons are back to their defaults");
                      }});
      break;
    }
  }
  return rows;
}

// Replaces rows_ and with it the callbacks, so a row's own step or press must not call this while
// it runs. Values and colours are left to refresh, which callers have to run afterwards.
void SettingsScreen::showPage(Page page) {
  page_ = page;
  rows_ = rowsOf(page);
  for (int i = 0; i < kRows; ++i) {
    RowWidgets& r = rowWidgets_[i];
    const bool used = i < rowCount();
    r.root->setActive(used);
    if (!used) continue;
    r.label->text = rows_[static_cast<std::size_t>(i)].label;
    const bool steps = static_cast<bool>(rows_[static_cast<std::size_t>(i)].step);
    r.arrows[0]->setActive(steps);
    r.arrows[1]->setActive(steps);
  }
}

void SettingsScreen::refresh() {
  for (int p = 0; p < kPageCount; ++p) {
    const bool current = static_cast<int>(page_) == p;
    // The tab bar is a single focus stop, so just the tab of the current page can take the focused
    // colour.
    tabs_[static_cast<std::size_t>(p)]->colour =
        focus_ == 0 && current ? kButtonFocused : (current ? kButtonCurrent : kButtonIdle);
  }
  // Indexes the widgets by the page's row count, so a page must not have more than kRows rows.
  for (int i = 0; i < rowCount(); ++i) {
    RowWidgets& r = rowWidgets_[i];
    r.value->text = rows_[static_cast<std::size_t>(i)].value();
    r.backing->colour = focus_ == i + 1 ? kRowFocused : kRowIdle;
  }
  backButton_->colour = focus_ == rowCount() + 1 ? kButtonFocused : kButtonIdle;
}

void SettingsScreen::moveFocus(int by) {
  const int stops = rowCount() + 2;
  // C++ keeps the sign in a remainder, hence the added stops. With 4 rows there are 6 stops, and
  // moving up from 0 gives (-1 + 6) % 6 = 5, the Back button.
  focus_ = ((focus_ + by) % stops + stops) % stops;
}

void SettingsScreen::stepRow(int row, int by) {
  if (row < 0 || row >= rowCount()) return;
  // Using an arrow while a control is awaited gives up the wait.
  capture_.reset();
  if (const Row& r = rows_[static_cast<std::size_t>(row)]; r.step) r.step(by);
  refresh();
}

void SettingsScreen::pressRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  // Cleared before the press and not after it, because the press may itself start a new capture.
  capture_.reset();
  if (const Row& r = rows_[static_cast<std::size_t>(row)]; r.press) r.press();
  refresh();
}

void SettingsScreen::stepFocused(int by) {
  if (focus_ == 0) {
    // Adding the page count keeps the sum from going negative: left from page 0 of 5 gives (0 - 1
    // + 5) % 5 = 4. The focus stays on the tabs.
    showPage(static_cast<Page>((static_cast<int>(page_) + by + kPageCount) % kPageCount));
    return;
  }
  stepRow(focus_ - 1, by);
}

void SettingsScreen::pressFocused() {
  // Back comes right after the last row, so its stop moves with the page's row count.
  if (focus_ == rowCount() + 1) {
    close();
    return;
  }
  if (focus_ == 0) {
    showPage(static_cast<Page>((static_cast<int>(page_) + 1) % kPageCount));
    return;
  }
  pressRow(focus_ - 1);
}

void SettingsScreen::startCapture(PlayerAction action, BindDevice device) {
  // Only records the wait; onUpdate reads the control. When Return started it, that update is
  // already past its capture check, so the same call does not take Return as the new control.
  capture_ = Capture{action, device};
  setNotice(device == BindDevice::Keyboard
                ? "Press a key for " + actionLabel(action) + " (Escape cancels)"
                : "Press a button for " + actionLabel(action) + " (Back cancels)");
}

void SettingsScreen::takeCapture(engine::PhysicalKey control) {
  // Needs a pending capture. It is copied out because the next line clears the member.
  const Capture c = *capture_;
  capture_.reset();
  const std::string name = engine::KeyBindings::name(control);
  // The binding is tried on a copy, so an outcome other than Bound leaves the settings in force
  // untouched.
  engine::KeyBindings bindings = GameSettingsService::install(world()).settings().bindings;
  const engine::KeyBindings::Change result = bindings.bind(c.action, control);
  switch (result.outcome) {
    case engine::KeyBindings::Outcome::Bound:
      change([&bindings](GameSettings& s) { s.bindings = bindings; });
      setNotice(actionLabel(c.action) + " is now on " + name);
      break;
    case engine::KeyBindings::Outcome::Unchanged:
      setNotice(actionLabel(c.action) + " stays on " + name);
      break;
    case engine::KeyBindings::Outcome::Taken:
      // The holder is named so the player knows which action to move first.
      setNotice(name + " is already the key of " + actionLabel(result.holder) +
                "; nothing changed");
      break;
    case engine::KeyBindings::Outcome::Reserved:
      // A control without a name gets a general sentence in place of one with a gap in it.
      setNotice(name.empty() ? std::string("That key cannot be used; nothing changed")
                             : "The game keeps " + name + " for itself; nothing changed");
      break;
  }
  spdlog::info("Settings: {}", notice());
}

void SettingsScreen::onUpdate() {
  if (!isOpen()) return;
  const engine::Input* input = world().system<engine::Input>();
  if (input == nullptr) return;
  using engine::Key;
  if (capture_) {
    // The back key leaves the wait: Escape, a phone's back key or a controller's Back (or the
    // back key fed without a device, as the built-in player and tests do).
    const std::optional<engine::PhysicalKey> pressed = input->physicalPressed();
    // Tested before the device, so a controller's Back also ends a wait for a key. Any other press
    // on the wrong device is ignored and the wait goes on.
    if ((pressed && backKey(*pressed)) || (!pressed && input->pressed(Key::Escape))) {
      capture_.reset();
      setNotice("");
    } else if (pressed && pressed->device == capture_->device) {
      takeCapture(*pressed);
    }
    refresh();
    // Leaves before the navigation below, so a key pressed for a binding does not also move the
    // focus or change a row.
    return;
  }
  if (input->pressed(Key::Escape)) {
    close();
    // Recorded for tookBackKey, which no longer finds the screen open in this frame. Closing with
    // the Back button leaves no such mark.
    closedThisWay_ = true;
    closedByBackKey_ = world().time().frameCount();
    return;
  }
  if (input->pressed(Key::Up) || input->pressed(Key::W)) moveFocus(-1);
  if (input->pressed(Key::Down) || input->pressed(Key::S)) moveFocus(1);
  if (input->pressed(Key::Left) || input->pressed(Key::A)) stepFocused(-1);
  if (input->pressed(Key::Right) || input->pressed(Key::D)) stepFocused(1);
  if (input->pressed(Key::Return) || input->pressed(Key::Space)) pressFocused();
  // Also completes the page changes made by stepFocused and pressFocused, which call showPage
  // without repainting.
  refresh();
}
