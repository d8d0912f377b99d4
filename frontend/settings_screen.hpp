#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/input/key_bindings.hpp"

namespace engine {
class GameObject;
class Image;
class Text;
class World;
}  // namespace engine

struct GameSettings;

/// The settings screen, over the main menu and over the match's pause menu: the match's length
/// and difficulty, the two volumes beside the mute switches, the display (fullscreen, vsync, a
/// frame-rate cap) and the controls of the keyboard and of a game controller, on five pages.
/// Every change goes to the game settings at once (stored and applied, frontend/
/// game_settings_service.hpp).
///
/// It works with a pointer or a finger (the page buttons, each row's arrows, a press on the
/// row) and without: Up and Down move a visible focus over the page buttons, the rows and
/// "Back"; Left and Right change the focused value (or the page, on the page buttons); Return,
/// the pass key or a controller's A press the focused row. A control's row waits for the next
/// key or button of its device and binds it; a key another action holds, or one the game keeps,
/// is refused with a notice on the screen and nothing changes. The back key leaves a waiting row
/// first, then the screen, and the screen owns it while it is open (`tookBackKey`).
///
/// It builds its widgets on its own object (a canvas above the menus) when created, hidden
/// until `open`. Scene operations: `open`, `close`.
class SettingsScreen : public engine::Component {
 public:
  static constexpr int kCanvasSortOrder = 50;
  enum class Page { Match, Sound, Display, Keys, Pad };
  static constexpr int kPageCount = 5;
  /// rows a page can hold
  static constexpr int kRows = 8;

  void open();
  void close();
  bool isOpen() const;
  Page page() const { return page_; }
  /// 0 the page buttons, 1..rows the rows of the page, rows + 1 "Back"
  int focus() const { return focus_; }
  /// The notice line's text ("J is already the key of shoot"), empty when none.
  const std::string& notice() const;
  /// True while the screen is open, and in the frame the back key closed it: menus below leave
  /// the key alone then.
  static bool tookBackKey(const engine::World& world);

  /// Scene-file fields and operations, by name (docs/layers.md).
  template <class Type>
  static void bind(Type& type) {
    type.method("open", &SettingsScreen::open).method("close", &SettingsScreen::close);
  }

 protected:
  void onCreate() override;
  void onUpdate() override;

 private:
  struct Row {
    std::string label;
    /// the value as shown
    std::function<std::string()> value;
    /// Left (-1) or Right (+1); null for a row without values
    std::function<void(int)> step;
    /// Return on the row, or a press on it
    std::function<void()> press;
  };
  struct RowWidgets {
    engine::GameObject* root = nullptr;
    engine::Image* backing = nullptr;
    engine::Text* label = nullptr;
    engine::Text* value = nullptr;
    engine::GameObject* arrows[2] = {nullptr, nullptr};
  };

  void build();
  void showPage(Page page);
  std::vector<Row> rowsOf(Page page);
  void refresh();
  void moveFocus(int by);
  void stepFocused(int by);
  void pressFocused();
  void pressRow(int row);
  void stepRow(int row, int by);
  void startCapture(engine::PlayerAction action, engine::BindDevice device);
  void takeCapture(engine::PhysicalKey control);
  void change(const std::function<void(GameSettings&)>& edit);
  void toggleMute(bool music);
  void setNotice(const std::string& text);
  int rowCount() const { return static_cast<int>(rows_.size()); }

  engine::GameObject* panel_ = nullptr;
  engine::Text* notice_ = nullptr;
  std::vector<engine::Image*> tabs_;
  engine::Image* backButton_ = nullptr;
  RowWidgets rowWidgets_[kRows];
  std::vector<Row> rows_;
  Page page_ = Page::Match;
  int focus_ = 1;
  struct Capture {
    engine::PlayerAction action;
    engine::BindDevice device;
  };
  std::optional<Capture> capture_;
  /// the frame in which the back key closed the screen
  unsigned long closedByBackKey_ = 0;
  bool closedThisWay_ = false;
};
