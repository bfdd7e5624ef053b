/*
 * Builds and finds the labelled slot images and slot lists that node kinds pass around; a lookup
 * turns the slot name into an id first and then compares ids alone.
 */
#include "node/process_shared.hpp"

#include <fmt/format.h>

#include "broken_invariant.hpp"

namespace tavrel_core::node::process_shared {

SharedSlotData input_slot_data(std::span<const SharedSlotData> inputs, const NodeType& node_type,
                               const std::string& name) {
  auto slot = node_type.input_slot_with_name(name);
  if (!slot) broken_invariant(fmt::format("'{}' node has no input slot '{}'", node_type, name));
  for (const auto& input : inputs) {
    if (input->slot_id == slot->slot_id) return input;
  }
  // The slot is declared but nothing is connected to it, unlike an unknown name, which is stopped
  // above.
  return nullptr;
}

transient_buffer::SharedContainer value_buffer(float value) {
  return TransientBufferContainer::make_shared({1, 1, {value}});
}

SharedSlotData slot_data(SlotImage image, NodeId node_id, SlotId slot_id) {
  return std::make_shared<const SlotData>(SlotData{std::move(image), node_id, slot_id});
}

std::vector<SlotInfo> single_slot(const char* name, SlotType type) { return {SlotInfo{name, SlotId{0}, type}}; }

std::vector<SlotInfo> rgba_channel_slots() {
  using enum SlotType;
  // Ids follow the channel order, and SeparateRgba relies on this when it labels channel c with
  // slot c.
  return {{"red", SlotId{0}, Gray}, {"green", SlotId{1}, Gray}, {"blue", SlotId{2}, Gray}, {"alpha", SlotId{3}, Gray}};
}

}  // namespace tavrel_core::node::process_shared
