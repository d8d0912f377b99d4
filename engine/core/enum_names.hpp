#pragma once

#include <array>
#include <cstddef>

namespace engine {

/// One value of an enum and its name, as scene files, traces and logs spell it. An enum's names
/// are one table beside the enum, which feeds both its toString and the component registry
/// (ComponentRegistry::addEnum), so a new value is one more line there:
///
///   enum class Mode { Idle, Run };
///   inline constexpr auto kModeNames =
///       std::to_array<engine::EnumName<Mode>>({{Mode::Idle, "Idle"}, {Mode::Run, "Run"}});
template <class E>
struct EnumName {
  E value;
  const char* name;
};

/// The name of `value` in `table`; `unknown` when the table has no such value.
template <class E, std::size_t N>
constexpr const char* enumName(const std::array<EnumName<E>, N>& table, E value,
                               const char* unknown = "UNKNOWN") {
  for (const EnumName<E>& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return unknown;
}

}  // namespace engine
