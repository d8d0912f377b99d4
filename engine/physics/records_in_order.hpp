#pragma once

// The physics world's records of one kind of component, kept in scene order.

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace engine {

/// Records in the order of their `key`, each at an address that stays while it is kept (Bullet
/// objects, shapes and pairs point at them). Walking them in order reads one flat list; adding
/// and removing (when a component is enabled or disabled) moves only pointers.
template <class Record, class Key>
class RecordsInOrder {
  using Slots = std::vector<std::unique_ptr<Record>>;

 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Record;
    using difference_type = std::ptrdiff_t;
    using pointer = Record*;
    using reference = Record&;

    iterator() = default;
    explicit iterator(typename Slots::iterator at) : at_(at) {}
    Record& operator*() const { return **at_; }
    Record* operator->() const { return at_->get(); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const iterator&) const = default;

   private:
    typename Slots::iterator at_;
  };

  iterator begin() { return iterator(slots_.begin()); }
  iterator end() { return iterator(slots_.end()); }
  size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }

  /// The record of `key`, made (with only its key set) if there is none.
  Record& add(const Key& key) {
    auto at = lowerBound(key);
    if (at == slots_.end() || (*at)->key != key) {
      at = slots_.insert(at, std::make_unique<Record>());
      (*at)->key = key;
    }
    return **at;
  }

  Record* find(const Key& key) {
    auto at = lowerBound(key);
    return at != slots_.end() && (*at)->key == key ? at->get() : nullptr;
  }

  void erase(const Key& key) {
    auto at = lowerBound(key);
    if (at != slots_.end() && (*at)->key == key) slots_.erase(at);
  }

 private:
  typename Slots::iterator lowerBound(const Key& key) {
    return std::lower_bound(
        slots_.begin(), slots_.end(), key,
        [](const std::unique_ptr<Record>& r, const Key& k) { return r->key < k; });
  }

  Slots slots_;
};

}  // namespace engine
