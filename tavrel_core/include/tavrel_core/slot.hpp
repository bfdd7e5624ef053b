#pragma once
// Slots: their ids, sides and types, the declaration a node kind gives of each, and the
// rule that decides which slot types may be connected.

#include <cstdint>
#include <string>

#include "tavrel_core/text.hpp"

namespace tavrel_core {

struct SlotId {
  std::uint32_t value = 0;
  auto operator<=>(const SlotId&) const = default;
};
std::string display_text(SlotId id);
std::string debug_text(SlotId id);

enum class Side : std::uint8_t { Input = 0, Output = 1 };
std::string debug_text(Side side);

enum class SlotType : std::uint8_t { Gray = 0, Rgba = 1, GrayOrRgba = 2 };

struct SlotInfo {
  std::string name;
  SlotId slot_id;
  SlotType slot_type;
  bool operator==(const SlotInfo&) const = default;
};

// Whether an output slot of type `output` may feed an input slot of type `input`.
bool slot_types_connect(SlotType output, SlotType input);

}  // namespace tavrel_core

template <>
struct std::hash<tavrel_core::SlotId> {
  std::size_t operator()(tavrel_core::SlotId id) const noexcept { return std::hash<std::uint32_t>{}(id.value); }
};
