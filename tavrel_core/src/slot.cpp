/*
 * Turns slot ids and sides into text and decides which output types may feed which input types.
 */
#include "tavrel_core/slot.hpp"

namespace tavrel_core {

std::string display_text(SlotId id) { return std::to_string(id.value); }
std::string debug_text(SlotId id) { return debug_tuple("SlotId", id.value); }

std::string debug_text(Side side) { return side == Side::Input ? "Input" : "Output"; }

bool slot_types_connect(SlotType output, SlotType input) {
  // GrayOrRgba on either end always connects; only Gray paired with Rgba is refused.
  switch (output) {
    case SlotType::Gray: return input != SlotType::Rgba;
    case SlotType::Rgba: return input != SlotType::Gray;
    case SlotType::GrayOrRgba: return true;
  }
  return false;
}

}  // namespace tavrel_core
