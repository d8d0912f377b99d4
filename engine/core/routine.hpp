#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

/// A frame routine: a coroutine that a component starts and the world resumes.
///
///   Routine blink() {
///     co_await WaitSeconds{0.5f};   // scaled seconds; stands still at time scale 0
///     co_await NextFrame{};         // the next frame's routine step
///     co_await EndOfFrame{};        // after this frame's overlay passes
///   }
///
/// A started routine runs at once up to its first wait.
class Routine {
 public:
  enum class Wait { None, NextFrame, Seconds, EndOfFrame };

  struct promise_type {
    Wait wait = Wait::None;
    float seconds = 0.0f;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  promise_type& promise() const { return handle_.promise(); }
  /// Resumes up to the next wait; rethrows what the routine threw.
  void resume() {
    if (done()) return;
    handle_.promise().wait = Wait::None;
    handle_.resume();
    if (handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, {}));
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::NextFrame;
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::EndOfFrame;
  }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

/// Identifies one started routine, to stop it early.
struct RoutineHandle {
  unsigned long id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace engine
