/*
 * Runs the game in a window: opens it, connects it to a world, and turns elapsed time into ticks
 * and drawn pictures. The calls come in a fixed order: prepareOptions, open, attach once the world
 * exists, frame until it returns false, then finish while the world is still alive. A benchmark or
 * a screenshot of a given tick runs in fixed steps, apart from the clock, the display settings and
 * the pacing; any other run asks ticks_ how many ticks are due and waits in pace when needed.
 * Display settings flow both ways, from the settings service to the window and from the window's
 * fullscreen state back to the service.
 */
#include "app/windowed_runner.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/stop_signal.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/sdl_mixer_audio_backend.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/font.hpp"
#include "engine/render/frame_capture.hpp"
#include "engine/render/frame_time_summary.hpp"
#include "engine/render/overlay_layer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/window.hpp"
#include "engine/resources/resource_error.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/game_settings_service.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Frames drawn before the one a screenshot of a given tick shows.
constexpr long kDrawnBeforeShot = 1;

// Needs all three parts: "1280x720" gives 1280, x and 720, while "1280:720" fails on the
// separator. w and h may have been written even when the result is false.
bool parseSize(const std::string& text, int& w, int& h) {
  char x = 0;
  return std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) == 3 && x == 'x' && w > 0 && h > 0;
}

// Null means a run without labels, not a failed one; errors other than ResourceError pass through
// to the caller.
std::unique_ptr<engine::Font> loadFont() {
  try {
    return engine::Font::fromFile(engine::Font::kDefaultFile);
  } catch (const engine::ResourceError& e) {
    spdlog::warn("Overlay: {}; labels are not drawn (install fonts-dejavu-core)", e.what());
    return nullptr;
  }
}

}  // namespace

// Call before open and before the world is built, since it changes options in place and both read
// them. A returned message means that the run must not start.
std::optional<std::string> WindowedRunner::prepareOptions(Options& options) {
  if (options.headless && (!options.screenshot.empty() || options.benchRender > 0)) {
    return std::string(
        "--screenshot and --bench-render draw frames, which --headless never does; to draw "
        "without a screen, leave out --headless and set SDL_VIDEODRIVER=offscreen");
  }
  // --bench-render alone measures a match that plays itself; a scene given on the command line is
  // kept, but autoplay is switched on either way.
  if (options.benchRender > 0) {
    options.autoplay = true;
    if (options.scene.empty()) options.scene = "SCENE4_Football_Match";
  }
  return std::nullopt;
}

std::unique_ptr<WindowedRunner> WindowedRunner::open(const Options& options) {
  engine::WindowSettings settings;
  if (!parseSize(options.window, settings.width, settings.height)) {
    std::fprintf(stderr, "nutmeg: --window %s: expected WxH, for example 1280x720\n",
                 options.window.c_str());
    return nullptr;
  }
  // True for --bench-render 500 or for --screenshot with --frames 300. Such a run should not wait
  // for the display, so it goes without vsync; --screenshot without --frames is an interactive run
  // and keeps it. The constructor sets fixedStep_ by the same condition, and the two must stay
  // alike.
  const bool drawsAndStops =
      options.benchRender > 0 || (!options.screenshot.empty() && options.frames > 0);
  settings.vsync = !drawsAndStops;
  // A benchmark measures a fixed picture size, so the window manager may not resize it.
  settings.resizable = options.benchRender == 0;
  try {
    auto window = engine::Window::open(settings);
    return std::unique_ptr<WindowedRunner>(new WindowedRunner(options, std::move(window)));
  } catch (const engine::NoDisplayError& e) {
    // Caught ahead of std::exception so that a missing display gets the advice on how to run
    // without one.
    std::fprintf(stderr,
                 "nutmeg: cannot open a window: %s; run with --headless, or set "
                 "SDL_VIDEODRIVER=offscreen to "
                 "draw without a screen\n",
                 e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nutmeg: cannot open a window: %s\n", e.what());
  }
  return nullptr;
}

// framePeriod_ is cut to whole nanoseconds: 1/60 s becomes 16,666,666 ns.
WindowedRunner::WindowedRunner(const Options& options, std::unique_ptr<engine::Window> window)
    : options_(options),
      window_(std::move(window)),
      // Where the display does not hold the swaps back, an interactive run shows 60 frames a
      // second, or the rate --frame-time stands for.
      framePeriod_(std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::duration<double>(options.fixedFrameTime ? options.frameTime : 1.0 / 60.0))),
      ticks_(engine::World::kTicksPerSecond) {
  // The benchmark's count wins over --frames when both are given. The limit counts ticks, and tick
  // and frame take 0 as no limit.
  if (options_.benchRender > 0) {
    frameLimit_ = options_.benchRender;
  } else if (options_.frames > 0) {
    frameLimit_ = options_.frames;
  }
  fixedStep_ = options_.benchRender > 0 || (!options_.screenshot.empty() && options_.frames > 0);
  spdlog::info("window: {} driver, {}, vsync {}", window_->videoDriver(), window_->glDescription(),
               window_->vsync() ? "on" : "off");
}

WindowedRunner::~WindowedRunner() = default;

// The world is left holding pointers to the window and a listener that calls this runner, so both
// have to outlive it. False means the renderer did not start and the message is already printed.
bool WindowedRunner::attach(engine::World& world) {
  world_ = &world;
  try {
    renderer_ = &engine::Renderer::install(world, *window_);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nutmeg: the 3D renderer cannot start: %s\n", e.what());
    return false;
  }
  engine::Input* input = world.system<engine::Input>();
  // An input system that the world already has is kept, and only its device is replaced by the
  // window.
  if (input == nullptr) input = &engine::Input::install(world);
  input->setDevice(window_.get());
  engine::UiSystem::install(world);
  // Widgets and the players' bars go over the picture, placed with the camera it was drawn with.
  overlay_ = &engine::OverlayLayer::install(world, loadFont());
  // The lambda copies this pointer and asks for the camera at each call, so the overlay gets the
  // current view and not the one at attach time.
  engine::Renderer* renderer = renderer_;
  overlay_->canvas().setViewSource([renderer] { return renderer->cameraView().viewProjection; });
  capture_ = &engine::FrameCapture::install(world);
  // Without a sound device this plays silently after one warning.
  engine::AudioSystem::install(world, engine::SdlMixerAudioBackend::open());
  // Room for one time per frame is taken now, so the list does not grow during the benchmark.
  if (options_.benchRender > 0) frameMs_.reserve(static_cast<size_t>(options_.benchRender));
  if (GameSettingsService* settings = GameSettingsService::of(world)) {
    const std::optional<WindowPlace>& place = settings->settings().window;
    // The stored place gives way to an explicit --window, and to a benchmark, whose picture size
    // must be the one asked for.
    if (place && !options_.windowGiven && options_.benchRender == 0)
      window_->place({place->x, place->y}, {place->width, place->height});
    settings->setDisplayListener(
        [this](const GameSettings& s) { applyDisplay(s.fullscreen, s.vsync, s.frameCap); });
  }
  return true;
}

void WindowedRunner::applyDisplay(bool fullscreen, bool vsync, int frameCap) {
  // A fixed-step run keeps the vsync and window state that open chose, whatever the stored
  // settings say.
  if (fixedStep_) return;
  if (window_->fullscreen() != fullscreen) window_->setFullscreen(fullscreen);
  // Read back from the window instead of copied from the argument, so that followFullscreenKey
  // compares with the state really reached and does not take this switch for the player's.
  fullscreenSeen_ = window_->fullscreen();
  // The second test asks again when the display's state differs from the wish, even if the wish
  // itself is unchanged.
  if (vsync != vsyncWanted_ || vsync != window_->vsync()) window_->setVsync(vsync);
  vsyncWanted_ = vsync;
  frameCap_ = frameCap;
  // A zero deadline makes pace start afresh, since the old one was worked out with the former
  // period.
  nextDeadline_ = Clock::time_point{};
}

void WindowedRunner::followFullscreenKey() {
  if (fixedStep_ || world_ == nullptr || window_->fullscreen() == fullscreenSeen_) return;
  // Noted before the settings change, so the switch is handled once even if change calls the
  // listener set in attach.
  fullscreenSeen_ = window_->fullscreen();
  GameSettingsService* settings = GameSettingsService::of(*world_);
  if (settings == nullptr || settings->settings().fullscreen == fullscreenSeen_) return;
  GameSettings next = settings->settings();
  next.fullscreen = fullscreenSeen_;
  settings->change(next);
}

void WindowedRunner::rememberPlace() {
  // A fullscreen window's position and size are not those to return to, so the place stored
  // earlier stays.
  if (options_.benchRender > 0 || world_ == nullptr || window_->fullscreen()) return;
  GameSettingsService* settings = GameSettingsService::of(*world_);
  if (settings == nullptr) return;
  const glm::ivec2 at = window_->position();
  const glm::ivec2 size = window_->size();
  settings->rememberWindow({at.x, at.y, size.x, size.y});
}

bool WindowedRunner::tick(engine::World& world) {
  world.tick(engine::World::kTickSeconds);
  // Captured after every tick, so that frame has poses to blend before it draws.
  poses_.capture(world);
  reportInput(world);
  ++framesDone_;
  // With a limit of 300, the 300th tick returns false. frame still draws and shows that tick
  // before it ends the run.
  return !(frameLimit_ > 0 && framesDone_ >= frameLimit_) && !world.quitRequested();
}

bool WindowedRunner::frame(engine::World& world) {
  // attach makes the window the input system's device, so events are pumped here only in a world
  // without that system.
  if (world.system<engine::Input>() == nullptr) window_->pumpEvents();
  if (window_->closeRequested()) return false;

  const Clock::time_point start = Clock::now();
  // A benchmark keeps this value: one tick for each picture it times.
  int due = 1;
  // With --frames 300 the first call runs max(1, 300 - 0 - 1) = 299 ticks and draws, and the
  // second runs tick 300 and draws the picture to be saved. With --frames 1 the maximum still
  // gives one tick.
  if (fixedStep_ && options_.benchRender == 0) {
    // A screenshot of tick N draws only the last two: the one before places the bars that the
    // last one's overlay pass draws, as in a run that draws every tick.
    due = static_cast<int>(std::max(1L, frameLimit_ - framesDone_ - kDrawnBeforeShot));
  } else if (!fixedStep_) {
    // The first frame has no earlier one to measure from, so it takes frameTime, as every frame
    // does under --frame-time. If no tick is due, the loop below is skipped and a picture is still
    // drawn.
    const double seconds = lastFrame_ == Clock::time_point{} || options_.fixedFrameTime
                               ? options_.frameTime
                               : std::chrono::duration<double>(start - lastFrame_).count();
    due = ticks_.advance(seconds);
  }
  lastFrame_ = start;
  overlay_->setScreenSize(window_->drawableSize());
  bool goesOn = true;
  // Ctrl-C ends a long run of ticks (a screenshot of a late tick) at the next one.
  for (int i = 0; i < due && goesOn && !stopRequested(); ++i) goesOn = tick(world);
  followFullscreenKey();
  // A run that draws every tick shows the tick itself.
  poses_.blend(fixedStep_ ? 1.0f : ticks_.blend());
  world.draw();
  // The blended poses are for drawing only; they are undone here so that the next tick starts from
  // the poses the rules left.
  poses_.restore();
  overlay_->render();
  capture_->deliver(window_->drawableSize());

  // Both kinds of shot are taken after the overlay has drawn and before the swap, while the
  // finished picture is in the back buffer. One frame can write both, under different names.
  const bool last = frameLimit_ > 0 && framesDone_ >= frameLimit_;
  if (window_->takeScreenshotRequest()) writeShot(numberedShotName());
  if (last && !options_.screenshot.empty()) writeShot(options_.screenshot);
  if (options_.benchRender > 0) window_->finishDrawing();
  window_->swap();
  // start was taken before the ticks, so each time covers the tick, the drawing and the swap.
  if (options_.benchRender > 0) {
    frameMs_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  // Numbered as the trace numbers frames: the last tick drawn.
  spdlog::trace("frame {} shown", world.time().frameCount() - 1);
  if (!fixedStep_) pace();

  if (!goesOn || window_->closeRequested()) {
    // A run that ends by the window closing still leaves the picture it was asked for.
    if (!last && !options_.screenshot.empty() && frameLimit_ == 0) writeShot(options_.screenshot);
    return false;
  }
  return true;
}

void WindowedRunner::reportInput(const engine::World& world) const {
  // Leaves before going through every key when debug messages are not shown.
  if (!spdlog::should_log(spdlog::level::debug)) return;
  const engine::Input* input = world.system<engine::Input>();
  if (input == nullptr) return;
  // Numbered as the trace numbers frames: the tick that took it in.
  const unsigned long frame = world.time().frameCount() - 1;
  for (std::size_t k = 0; k < engine::kKeyCount; ++k) {
    const auto key = static_cast<engine::Key>(k);
    if (input->pressed(key)) spdlog::debug("input: {} down (frame {})", toString(key), frame);
    if (input->released(key)) spdlog::debug("input: {} up (frame {})", toString(key), frame);
  }
  for (const engine::Touch& t : input->touches()) {
    // Only the start and the end of a touch are logged; a finger that moves or rests would add a
    // line on every tick.
    if (t.phase != engine::Touch::Phase::Began && t.phase != engine::Touch::Phase::Ended) continue;
    spdlog::debug("input: touch {} {} at {:.0f},{:.0f} (frame {})", t.id,
                  t.phase == engine::Touch::Phase::Began ? "down" : "up", t.position.x,
                  t.position.y, frame);
  }
}

void WindowedRunner::pace() {
  // A cap waits on top of vsync; without one, only a display that refused the vsync asked for
  // gets the wait of one frame period (1/60 s, or --frame-time's).
  Clock::duration period{};
  if (frameCap_ > 0) {
    // Whole nanoseconds: a cap of 60 gives 16,666,666 and a cap of 144 gives 6,944,444.
    period = std::chrono::nanoseconds(1'000'000'000 / frameCap_);
  } else if (vsyncWanted_ && !window_->vsync()) {
    period = framePeriod_;
  } else {
    return;
  }
  const Clock::time_point now = Clock::now();
  // On the first frame, or after falling more than four periods behind (about 67 ms at 60 a
  // second), the schedule starts again from now. Otherwise a long stall would be followed by a run
  // of frames without any wait.
  if (nextDeadline_ == Clock::time_point{} || now > nextDeadline_ + period * 4) {
    nextDeadline_ = now + period;
    return;
  }
  if (now < nextDeadline_) std::this_thread::sleep_until(nextDeadline_);
  // Moved on from the old deadline, not from now, so a late wake-up shortens the next wait and the
  // average rate holds.
  nextDeadline_ += period;
}

// With --screenshot shots/goal.png the requested pictures become shots/goal-1.png,
// shots/goal-2.png and so on, which leaves the plain name to the run's own screenshot. A name
// without an extension gets .png.
std::string WindowedRunner::numberedShotName() {
  ++shotsTaken_;
  if (options_.screenshot.empty())
    return "nutmeg-screenshot-" + std::to_string(shotsTaken_) + ".png";
  const std::filesystem::path base(options_.screenshot);
  const std::filesystem::path ext =
      base.has_extension() ? base.extension() : std::filesystem::path(".png");
  return (base.parent_path() /
          (base.stem().string() + "-" + std::to_string(shotsTaken_) + ext.string()))
      .string();
}

void WindowedRunner::writeShot(const std::string& file) {
  try {
    engine::Screenshot::capture(window_->drawableSize()).writePng(file);
    // Numbered as the trace numbers frames: the one just drawn.
    const unsigned long drawn = world_ != nullptr ? world_->time().frameCount() : 0;
    spdlog::info("screenshot written to {} (frame {})", file, drawn > 0 ? drawn - 1 : 0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nutmeg: %s\n", e.what());
    // A picture that cannot be written does not stop the run; finish turns this into exit code 1.
    failed_ = true;
  }
}

// Call after the last frame and before the world is destroyed, because the window's place goes to
// the world's settings service and the figures come from its renderer. The result is the process
// exit code unless the trace fails.
int WindowedRunner::finish() {
  rememberPlace();
  // A benchmark stopped before its first picture has no times to sum up and prints nothing.
  if (options_.benchRender > 0 && !frameMs_.empty()) {
    const engine::FrameTimeSummary s = engine::FrameTimeSummary::of(frameMs_);
    const glm::ivec2 px = window_->drawableSize();
    std::printf(
        "render: %zu frames at %dx%d (%s): median %.2f ms, 99th percentile %.2f ms, worst %.2f "
        "ms\n",
        s.frames, px.x, px.y, window_->glDescription().c_str(), s.median, s.percentile99, s.worst);
    if (renderer_ != nullptr) {
      const auto& f = renderer_->lastFrame();
      std::printf("render: last frame %zu draw calls, %zu instances, %zu triangles, %zu culled\n",
                  f.drawCalls, f.instances, f.triangles, f.culled);
    }
    std::fflush(stdout);
  }
  return failed_ ? 1 : 0;
}
