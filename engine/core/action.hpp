#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A list of calls bound to a widget event (a button's click, a toggle's change). Scene files
/// bind operations of components to it by name; code may add calls too.
template <class... Args>
class Action {
 public:
  using Call = std::function<void(Args...)>;
  void add(Call call) { calls_.push_back(std::move(call)); }
  void clear() { calls_.clear(); }
  bool empty() const { return calls_.empty(); }
  size_t size() const { return calls_.size(); }
  /// Runs every call in the order added; a copy is walked so calls may rebind the action.
  void operator()(Args... args) const {
    const auto calls = calls_;
    for (const auto& c : calls) c(args...);
  }

 private:
  std::vector<Call> calls_;
};

}  // namespace engine
