#pragma once
// Helpers the node kinds share.

#include <span>
#include <string>
#include <vector>

#include "tavrel_core/node/node_type.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::node::process_shared {

// The input (shared) that arrives at the input slot of `node_type` named `name`, or null.
// Inputs are already re-labelled onto the node's slots, so only slot ids are compared.
// A name the kind does not declare is a broken invariant.
SharedSlotData input_slot_data(std::span<const SharedSlotData> inputs, const NodeType& node_type,
                               const std::string& name);

// A new 1 × 1 channel in memory holding `value`.
transient_buffer::SharedContainer value_buffer(float value);

// A new output labelled with the node and slot.
SharedSlotData slot_data(SlotImage image, NodeId node_id, SlotId slot_id);

// The one slot 0 of a kind that has a single input or output.
std::vector<SlotInfo> single_slot(const char* name, SlotType type);
// The gray slots "red", "green", "blue" and "alpha" at 0 to 3.
std::vector<SlotInfo> rgba_channel_slots();

}  // namespace tavrel_core::node::process_shared
