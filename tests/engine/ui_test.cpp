/*
 * Exercises screen-space widgets without a window: canvas scaling, rectangle layout, image fill,
 * pointer dispatch and toggles. A fake drawing surface supplies a screen size, from which the
 * canvas derives a scale and the layouts their pixel rectangles, and pointer positions are aimed
 * at those rectangles. The pointer tests share a ready-made screen whose handlers append words to
 * one log, so a whole sequence of events is compared as a single string. Layout offsets count
 * upward from the bottom of the screen, while screen rectangles start at their top left corner and
 * count downward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_system.hpp"

using namespace engine;

namespace {

/// A headless canvas whose screen size a test chooses.
class SizedCanvas final : public OverlayCanvas {
 public:
  // Tests change this between reads and expect the next scale or rectangle to follow at once, with
  // no frame run in between.
  glm::vec2 size{1280.0f, 720.0f};
  glm::vec2 screenSize() const override { return size; }
  glm::vec3 worldToScreen(glm::vec3 world) const override { return world; }
  void drawTexture(glm::vec4, const Texture*, glm::vec4) override {}
  void drawText(glm::vec2, const std::string&, float, glm::vec4) override {}
};

// Rectangles are x, y, width and height in pixels. The trace adds `what` to a failure message,
// which would otherwise not tell which case of a loop failed.
void expectRect(glm::vec4 actual, glm::vec4 expected, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
  EXPECT_NEAR(actual.w, expected.w, 1e-3f);
}

// Puts both anchors on one point, so `size` is the widget's full size in canvas units. With
// separate anchors, as in the stretched layouts below, sizeDelta is instead added to the distance
// between them.
RectLayout& place(GameObject& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                  glm::vec2 size) {
  auto& r = o.addComponent<RectLayout>();
  r.anchorMin = anchor;
  r.anchorMax = anchor;
  r.pivot = pivot;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return r;
}

struct ScaleCase {
  glm::vec2 screen;
  float match;
  float scale;
};

// The blend is a geometric one. At 1920x720 the width ratio is 1.5 and the height ratio 1, so a
// match of 0.5 gives 1.5^0.5 * 1^0.5, about 1.225, where a plain average would give 1.25.
TEST(Canvas, ScaleBlendsWidthAndHeightRatios) {
  const ScaleCase cases[] = {
      {{1280, 720}, 0.5f, 1.0f},
      {{2560, 1440}, 0.5f, 2.0f},
      {{1920, 720}, 0.0f, 1.5f},  // follows the width
      {{1920, 720}, 1.0f, 1.0f},  // follows the height
      {{1920, 720}, 0.5f, std::sqrt(1.5f)},
      {{640, 720}, 0.5f, std::sqrt(0.5f)},
  };
  SizedCanvas screen;
  World world;
  world.setOverlayCanvas(&screen);
  auto& canvas = world.createObject("canvas").addComponent<Canvas>();
  for (const auto& c : cases) {
    screen.size = c.screen;
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

TEST(Canvas, ExpandFitsTheWholeReferenceAndGrowsTheOtherWay) {
  struct Case {
    glm::vec2 screen;
    float scale;
    glm::vec2 size;
  };
  // The smaller of the two ratios is the scale, so the whole 1280x720 reference stays visible. For
  // 390x844 the ratios are about 0.305 and 1.172: the width decides, and the canvas becomes 844 /
  // 0.305, about 2770 units high.
  const Case cases[] = {
      {{1280, 720}, 1.0f, {1280, 720}},
      {{390, 844}, 390.0f / 1280.0f, {1280, 844.0f * 1280.0f / 390.0f}},  // upright phone
      {{844, 390}, 390.0f / 720.0f, {844.0f * 720.0f / 390.0f, 720}},     // wider than 16:9
      {{3840, 2160}, 3.0f, {1280, 720}},
  };
  SizedCanvas screen;
  World world;
  world.setOverlayCanvas(&screen);
  auto& canvas = world.createObject("canvas").addComponent<Canvas>();
  canvas.scaleMode = CanvasScaleMode::Expand;
  canvas.matchWidthOrHeight = 1.0f;  // not used by this mode
  for (const auto& c : cases) {
    screen.size = c.screen;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(canvas.size().x, c.size.x, 0.05f);
    EXPECT_NEAR(canvas.size().y, c.size.y, 0.05f);
  }
}

TEST(RectLayout, AnchorsAndScaleUnderTwoScreenSizes) {
  SizedCanvas screen;
  World world;
  world.setOverlayCanvas(&screen);
  GameObject& root = world.createObject("canvas");
  root.addComponent<Canvas>();
  // The canvas's own rectangle is the screen whatever its layout fields say.
  place(root, {0, 0}, {0, 0}, {5, 5}, {10, 10});

  GameObject& corner = world.createObject("corner", &root);
  // Anchored and pivoted at the bottom right: the right edge is at 1280 - 20 = 1260 and the left
  // at 1110, while the bottom is at 720 - 20 = 700 and the top at 550.
  place(corner, {1, 0}, {1, 0}, {-20, 20}, {150, 150});

  GameObject& inset = world.createObject("inset", &root);
  auto& insetLayout = inset.addComponent<RectLayout>();
  insetLayout.anchorMin = {0, 0};
  insetLayout.anchorMax = {1, 1};
  // With anchors on opposite corners a negative delta shrinks the rectangle: 1280 - 40 = 1240
  // wide, which leaves 20 on either side because the pivot is left at the centre.
  insetLayout.sizeDelta = {-40, -40};

  GameObject& panel = world.createObject("panel", &root);
  // Hangs from the top left corner, so the offset of -10 moves it down and its screen y becomes
  // 10.
  place(panel, {0, 1}, {0, 1}, {10, -10}, {400, 200});
  // A plain object between the panel and its half does not take part in layout.
  GameObject& group = world.createObject("group", &panel);
  GameObject& half = world.createObject("half", &group);
  auto& halfLayout = half.addComponent<RectLayout>();
  halfLayout.anchorMin = {0, 0};
  // Takes the left half of the nearest ancestor that has a layout, here the panel: 400 * 0.5 = 200
  // wide at the panel's full height.
  halfLayout.anchorMax = {0.5f, 1};
  halfLayout.sizeDelta = {0, 0};

  struct Expect {
    GameObject* object;
    glm::vec4 at720p;
    glm::vec4 at1440p;
  };
  const Expect cases[] = {
      {&corner, {1110, 550, 150, 150}, {2220, 1100, 300, 300}},
      {&inset, {20, 20, 1240, 680}, {40, 40, 2480, 1360}},
      {&panel, {10, 10, 400, 200}, {20, 20, 800, 400}},
      {&half, {10, 10, 200, 200}, {20, 20, 400, 400}},
      {&root, {0, 0, 1280, 720}, {0, 0, 2560, 1440}},
  };
  // The same layout objects are read at both sizes. Doubling the screen doubles the canvas scale,
  // so each edge and extent doubles without any field being touched.
  for (const auto& c : cases) {
    const RectLayout& layout = *c.object->getComponent<RectLayout>();
    screen.size = {1280, 720};
    expectRect(layout.screenRect(), c.at720p, c.object->name() + " at 1280x720");
    screen.size = {2560, 1440};
    expectRect(layout.screenRect(), c.at1440p, c.object->name() + " at 2560x1440");
  }
}

TEST(RectLayout, StretchedWidgetFollowsAWiderScreenWhenMatchingHeight) {
  SizedCanvas screen;
  screen.size = {1920, 720};
  World world;
  world.setOverlayCanvas(&screen);
  GameObject& root = world.createObject("canvas");
  // Matching the height keeps the scale at 720 / 720 = 1, so the extra width goes to the canvas,
  // which is 1920 units wide. The bar gets 1920 - 40 = 1880 of them, and its top lies at 720 - 60
  // = 660.
  root.addComponent<Canvas>().matchWidthOrHeight = 1.0f;
  GameObject& bar = world.createObject("bar", &root);
  auto& layout = bar.addComponent<RectLayout>();
  layout.anchorMin = {0, 0};
  layout.anchorMax = {1, 0};
  layout.pivot = {0.5f, 0};
  layout.sizeDelta = {-40, 60};
  expectRect(layout.screenRect(), {20, 660, 1880, 60}, "bottom bar");
}

TEST(Image, FillAmountIsClampedAndCutsFilledImagesFromTheLeft) {
  // Pairs of the amount set and the amount kept. NaN needs a row of its own because it fails every
  // ordering comparison and could slip through a plain clamp; it has to end up as an empty bar.
  const float cases[][2] = {
      {-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f},
      {1.0f, 1.0f},  {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  World world;
  GameObject& root = world.createObject("canvas");
  root.addComponent<Canvas>();
  GameObject& bar = world.createObject("bar", &root);
  // The pivot is on the left edge, so x stays at 640 whatever the fill, and only the width varies:
  // 0.3 of 200 is 60.
  place(bar, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {200, 20});
  auto& image = bar.addComponent<Image>();
  for (const auto& c : cases) {
    image.setFillAmount(c[0]);
    EXPECT_FLOAT_EQ(image.fillAmount(), c[1]) << "set to " << c[0];
    image.type = ImageType::Filled;
    expectRect(image.visibleScreenRect(), {640, 350, 200 * c[1], 20}, "filled");
    // A simple image ignores the fill amount when drawn, though the amount itself is still stored
    // and clamped.
    image.type = ImageType::Simple;
    expectRect(image.visibleScreenRect(), {640, 350, 200, 20}, "simple");
  }
}

/// A screen with a shoot control (PointerEvents) on the left, a button on the right, and a
/// spare area in between; every event lands in `log`.
struct WidgetScreen {
  // Declared before the world, which keeps a pointer to it, so that it is destroyed after the
  // world. The handlers capture `this`, so a WidgetScreen must stay where it was built and not be
  // copied or moved.
  SizedCanvas screen;
  World world;
  UiSystem* ui = nullptr;
  GameObject* canvas = nullptr;
  GameObject* shoot = nullptr;
  GameObject* button = nullptr;
  std::vector<std::string> log;

  // Centres of the widgets on the default 1280x720 screen. The shoot control spans x 50 to 150
  // and, with its bottom at 720 - 70 = 650, y 550 to 650. Changing a placement in the constructor
  // means changing these too.
  static constexpr glm::vec2 kShoot{100, 600};
  static constexpr glm::vec2 kButton{1180, 600};
  static constexpr glm::vec2 kNowhere{640, 100};

  WidgetScreen() {
    world.setOverlayCanvas(&screen);
    ui = &UiSystem::install(world);
    canvas = &world.createObject("canvas");
    canvas->addComponent<Canvas>();
    shoot = &relayWidget("shoot", *canvas, {0, 0}, {0, 0}, {50, 70}, {100, 100});
    button = &world.createObject("button", canvas);
    place(*button, {1, 0}, {1, 0}, {-50, 70}, {100, 100});
    button->addComponent<Image>();
    // The button has no PointerEvents, so its click is the one thing it logs; enter, down, up and
    // exit on it stay silent unless a test adds a relay.
    button->addComponent<Button>().onClick.add([this] { log.push_back("button.click"); });
  }

  GameObject& relayWidget(const std::string& name, GameObject& parent, glm::vec2 anchor,
                          glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    GameObject& o = world.createObject(name, &parent);
    place(o, anchor, pivot, position, size);
    o.addComponent<Image>();
    relay(o);
    return o;
  }

  // Logs the five pointer events of an object as "name.event". The name is copied into each
  // handler, so the handlers do not refer back to the object.
  void relay(GameObject& o) {
    auto& events = o.addComponent<PointerEvents>();
    const std::string name = o.name();
    events.onPointerEnter.add([this, name] { log.push_back(name + ".enter"); });
    events.onPointerExit.add([this, name] { log.push_back(name + ".exit"); });
    events.onPointerDown.add([this, name] { log.push_back(name + ".down"); });
    events.onPointerUp.add([this, name] { log.push_back(name + ".up"); });
    events.onPointerClick.add([this, name] { log.push_back(name + ".click"); });
  }

  // Puts a space before each entry but the first, so an empty log gives an empty string, which the
  // cases use to mean that nothing was sent.
  std::string joined() const {
    std::string out;
    for (const auto& e : log) out += (out.empty() ? "" : " ") + e;
    return out;
  }
};

// The first three go straight to the pointer calls, as a mouse would, and the rest arrive as touch
// samples. The difference shows in the log: a lifted touch leaves the control and logs an exit,
// while a released mouse pointer goes on hovering.
enum class Op { Down, Move, Up, Began, Moved, Ended, Cancelled };

struct Step {
  Op op;
  glm::vec2 at;
  int pointer = 0;
};

// `setUp` changes a freshly built screen before the first step runs, and `expected` is the joined
// log after the last one.
struct PointerCase {
  const char* name;
  std::function<void(WidgetScreen&)> setUp;
  std::vector<Step> steps;
  const char* expected;
};

void run(WidgetScreen& s, const Step& step) {
  auto touch = [&](PointerPhase phase) {
    // Each call carries a sample for one pointer only. In the case with two fingers, the holding
    // finger is missing from the samples of the tapping one and must still count as pressed.
    s.ui->processPointers({PointerSample{step.pointer, step.at, phase}});
  };
  switch (step.op) {
    case Op::Down:
      s.ui->pointerDown(step.pointer, step.at);
      break;
    case Op::Move:
      s.ui->pointerMove(step.pointer, step.at);
      break;
    case Op::Up:
      s.ui->pointerUp(step.pointer, step.at);
      break;
    case Op::Began:
      touch(PointerPhase::Began);
      break;
    case Op::Moved:
      touch(PointerPhase::Moved);
      break;
    case Op::Ended:
      touch(PointerPhase::Ended);
      break;
    case Op::Cancelled:
      touch(PointerPhase::Cancelled);
      break;
  }
}

TEST(UiSystem, PointerEventsAndClicks) {
  using S = WidgetScreen;
  const auto nothing = [](WidgetScreen&) {};
  const PointerCase cases[] = {
      {"press and release on a button clicks it",
       nothing,
       {{Op::Down, S::kButton}, {Op::Up, S::kButton}},
       "button.click"},
      {"a button released elsewhere does not click",
       nothing,
       {{Op::Down, S::kButton}, {Op::Move, S::kNowhere}, {Op::Up, S::kNowhere}},
       ""},
      {"a press that slides off and back on still clicks",
       nothing,
       {{Op::Down, S::kButton},
        {Op::Move, S::kNowhere},
        {Op::Move, S::kButton},
        {Op::Up, S::kButton}},
       "button.click"},
      {"a press begun elsewhere does not click the button it ends on",
       nothing,
       {{Op::Down, S::kNowhere}, {Op::Move, S::kButton}, {Op::Up, S::kButton}},
       ""},
      {"a button that is not interactable does not click",
       [](WidgetScreen& s) { s.button->getComponent<Button>()->interactable = false; },
       {{Op::Down, S::kButton}, {Op::Up, S::kButton}},
       ""},
      {"a disabled button does not click",
       [](WidgetScreen& s) { s.button->getComponent<Button>()->setEnabled(false); },
       {{Op::Down, S::kButton}, {Op::Up, S::kButton}},
       ""},
      {"held control: enter and down, then up and click on release",
       nothing,
       {{Op::Down, S::kShoot}, {Op::Up, S::kShoot}},
       "shoot.enter shoot.down shoot.up shoot.click"},
      {"held control left by sliding: exit, and the release elsewhere sends nothing",
       nothing,
       {{Op::Down, S::kShoot}, {Op::Move, S::kNowhere}, {Op::Up, S::kNowhere}},
       "shoot.enter shoot.down shoot.exit"},
      {"held control left and re-entered: up and click on release over it",
       nothing,
       {{Op::Down, S::kShoot}, {Op::Move, S::kNowhere}, {Op::Move, S::kShoot}, {Op::Up, S::kShoot}},
       "shoot.enter shoot.down shoot.exit shoot.enter shoot.up shoot.click"},
      {"released outside without a move in between",
       nothing,
       {{Op::Down, S::kShoot}, {Op::Up, S::kNowhere}},
       "shoot.enter shoot.down shoot.exit"},
      {"a lifted finger also leaves the control",
       nothing,
       {{Op::Began, S::kShoot}, {Op::Ended, S::kShoot}},
       "shoot.enter shoot.down shoot.up shoot.click shoot.exit"},
      {"a cancelled touch releases without a click",
       nothing,
       {{Op::Began, S::kShoot}, {Op::Cancelled, S::kShoot}},
       "shoot.enter shoot.down shoot.up shoot.exit"},
      {"a finger sliding across the control enters and leaves it",
       nothing,
       {{Op::Began, S::kNowhere},
        {Op::Moved, S::kShoot},
        {Op::Moved, S::kNowhere},
        {Op::Ended, S::kNowhere}},
       "shoot.enter shoot.exit"},
      {"a second finger taps the button while the first holds the control",
       nothing,
       {{Op::Began, S::kShoot, 1},
        {Op::Began, S::kButton, 2},
        {Op::Ended, S::kButton, 2},
        {Op::Ended, S::kShoot, 1}},
       "shoot.enter shoot.down button.click shoot.up shoot.click shoot.exit"},
      {"an inactive widget is not hit",
       [](WidgetScreen& s) { s.shoot->setActive(false); },
       {{Op::Down, S::kShoot}, {Op::Up, S::kShoot}},
       ""},
      {"a widget under an inactive canvas is not hit",
       [](WidgetScreen& s) { s.canvas->setActive(false); },
       {{Op::Down, S::kButton}, {Op::Up, S::kButton}},
       ""},
      {"a widget under a disabled canvas is not hit",
       [](WidgetScreen& s) { s.canvas->getComponent<Canvas>()->setEnabled(false); },
       {{Op::Down, S::kButton}, {Op::Up, S::kButton}},
       ""},
      {"the later of two overlapping widgets wins",
       [](WidgetScreen& s) {
         // Same rectangle and same parent as the shoot control, but created later, so it lies on
         // top and takes all the events.
         s.relayWidget("cover", *s.canvas, {0, 0}, {0, 0}, {50, 70}, {100, 100});
       },
       {{Op::Down, S::kShoot}, {Op::Up, S::kShoot}},
       "cover.enter cover.down cover.up cover.click"},
      {"an inactive cover lets the widget below be hit",
       [](WidgetScreen& s) {
         s.relayWidget("cover", *s.canvas, {0, 0}, {0, 0}, {50, 70}, {100, 100}).setActive(false);
       },
       {{Op::Down, S::kShoot}, {Op::Up, S::kShoot}},
       "shoot.enter shoot.down shoot.up shoot.click"},
      {"a higher sort order wins over scene order",
       [](WidgetScreen& s) {
         GameObject& back = s.world.createObject("backCanvas");
         // This canvas comes later in the scene and would win on order alone; its lower sort order
         // has to put it behind.
         back.addComponent<Canvas>().sortOrder = -1;
         s.relayWidget("behind", back, {0, 0}, {0, 0}, {50, 70}, {100, 100});
       },
       {{Op::Down, S::kShoot}, {Op::Up, S::kShoot}},
       "shoot.enter shoot.down shoot.up shoot.click"},
      {"a plain image on top blocks the widgets below",
       [](WidgetScreen& s) {
         // Created after the button under the same canvas and stretched over all of it. It has no
         // handlers, yet it is what the pointer hits, so the button gets nothing.
         GameObject& panel = s.world.createObject("panel", s.canvas);
         auto& r = panel.addComponent<RectLayout>();
         r.anchorMin = {0, 0};
         r.anchorMax = {1, 1};
         r.sizeDelta = {0, 0};
         panel.addComponent<Image>();
       },
       {{Op::Down, S::kButton}, {Op::Up, S::kButton}},
       ""},
      {"an image that is no raycast target does not block",
       [](WidgetScreen& s) {
         GameObject& panel = s.world.createObject("panel", s.canvas);
         auto& r = panel.addComponent<RectLayout>();
         r.anchorMin = {0, 0};
         r.anchorMax = {1, 1};
         r.sizeDelta = {0, 0};
         panel.addComponent<Image>().raycastTarget = false;
       },
       {{Op::Down, S::kButton}, {Op::Up, S::kButton}},
       "button.click"},
      {"a label on a button passes the click to the button",
       [](WidgetScreen& s) {
         // The label covers the whole button and is its child. The click therefore has to climb
         // from the label to the first ancestor that handles it.
         GameObject& label = s.world.createObject("label", s.button);
         auto& r = label.addComponent<RectLayout>();
         r.anchorMin = {0, 0};
         r.anchorMax = {1, 1};
         r.sizeDelta = {0, 0};
         label.addComponent<Text>().text = "Play";
       },
       {{Op::Down, S::kButton}, {Op::Up, S::kButton}},
       "button.click"},
      {"a nested relay keeps its parent hovered",
       [](WidgetScreen& s) {
         // The inner widget spans x 90 to 110 and the finger moves to 130, still inside the outer
         // one. Hover covers the hit widget and its ancestors, so both are entered but only the
         // inner one is left by the move. The press belongs to the inner widget alone: the outer
         // one gets no down, and the release over it sends neither up nor click.
         s.relayWidget("inner", *s.shoot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20});
       },
       {{Op::Began, S::kShoot},
        {Op::Moved, S::kShoot + glm::vec2(30, 0)},
        {Op::Ended, S::kShoot + glm::vec2(30, 0)}},
       "inner.enter shoot.enter inner.down inner.exit shoot.exit"},
  };
  for (const auto& c : cases) {
    // A new screen for each case, so that no hover, press or log entry carries over into the next.
    WidgetScreen s;
    c.setUp(s);
    for (const Step& step : c.steps) run(s, step);
    EXPECT_EQ(s.joined(), c.expected) << c.name;
  }
}

TEST(UiSystem, RaycastFindsTheTopmostObject) {
  WidgetScreen s;
  EXPECT_EQ(s.ui->raycast(WidgetScreen::kShoot), s.shoot);
  EXPECT_EQ(s.ui->raycast(WidgetScreen::kButton), s.button);
  EXPECT_EQ(s.ui->raycast(WidgetScreen::kNowhere), nullptr);
  // Edges: the top-left corner belongs to the widget, the far edges to what lies beyond.
  const glm::vec4 r = s.shoot->getComponent<RectLayout>()->screenRect();
  EXPECT_EQ(s.ui->raycast({r.x, r.y}), s.shoot);
  // The rectangle is half open: with x from 50 and a width of 100, 50 is inside and 150 is not.
  // Two widgets that share an edge thus never both claim a point on it.
  EXPECT_EQ(s.ui->raycast({r.x + r.z, r.y + r.w}), nullptr);
}

TEST(UiSystem, HandlerDestroyedByItsOwnClickIsNotCalledAgain) {
  WidgetScreen s;
  GameObject* button = s.button;
  // Added after the logging handler, so the click is logged before the object goes.
  button->getComponent<Button>()->onClick.add([&] { s.world.destroy(*button); });
  // The relay would log the same word as the button does, so a call after the destruction would
  // show as a second "button.click".
  s.relay(*button);
  s.ui->pointerDown(0, WidgetScreen::kButton);
  s.ui->pointerUp(0, WidgetScreen::kButton);
  // The relay sits after the button on the same object: destroyed before its turn came.
  EXPECT_EQ(s.joined(), "button.enter button.down button.up button.click");
  // A released mouse pointer would normally still hover here. The destroyed object must be dropped
  // from that list, and the next move must work as usual.
  EXPECT_TRUE(s.ui->hoveredBy(0).empty());
  s.ui->pointerMove(0, WidgetScreen::kShoot);
  EXPECT_EQ(s.log.back(), "shoot.enter");
}

TEST(UiSystem, DeactivatedPressedWidgetGetsNoUpButThePointerRecovers) {
  WidgetScreen s;
  s.ui->pointerDown(0, WidgetScreen::kShoot);
  EXPECT_TRUE(s.ui->pointerPressed(0));
  // Deactivated while held: the release finds no one to tell, but it must still end the press.
  s.shoot->setActive(false);
  s.ui->pointerUp(0, WidgetScreen::kShoot);
  EXPECT_EQ(s.joined(), "shoot.enter shoot.down");
  EXPECT_FALSE(s.ui->pointerPressed(0));
  s.shoot->setActive(true);
  s.log.clear();
  s.ui->pointerDown(0, WidgetScreen::kShoot);
  // The second enter shows that the hover was forgotten as well; had it been kept, the log would
  // start with the down.
  EXPECT_EQ(s.joined(), "shoot.enter shoot.down");
}

TEST(Toggle, ChangeEventOnlyOnChange) {
  WidgetScreen s;
  GameObject& o = s.world.createObject("toggle", s.canvas);
  place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
  auto& toggle = o.addComponent<Toggle>();
  GameObject& mark = s.world.createObject("mark", &o);
  toggle.checkmark = &mark.addComponent<Image>();
  std::vector<bool> changes;
  toggle.onValueChanged.add([&](bool on) { changes.push_back(on); });

  toggle.setIsOn(false);
  EXPECT_TRUE(changes.empty());
  toggle.setIsOn(true);
  // Setting the value it already has must not notify, so the list still holds a single entry.
  toggle.setIsOn(true);
  EXPECT_EQ(changes, std::vector<bool>{true});
  EXPECT_TRUE(toggle.checkmark->enabled());

  // Changes the value and the checkmark but leaves the listeners out.
  toggle.setIsOnWithoutNotify(false);
  EXPECT_EQ(changes, std::vector<bool>{true});
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FALSE(toggle.checkmark->enabled());

  const glm::vec2 centre{640, 360};
  s.ui->pointerDown(0, centre);
  s.ui->pointerUp(0, centre);
  // The click turns the toggle from off to on. The list shows two trues in a row because the
  // silent change between them was not reported.
  EXPECT_EQ(changes, (std::vector<bool>{true, true}));

  toggle.interactable = false;
  s.ui->pointerDown(0, centre);
  s.ui->pointerUp(0, centre);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(changes.size(), 2u);
}

}  // namespace
