#pragma once
// The graph outputs `OutputGray` and `OutputRgba`.

#include <span>
#include <vector>

#include "tavrel_core/node/node_type.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::node::output {

// One output at slot 0: the first input's image as it is, or without input a 1 × 1 gray
// 0.0 (`OutputGray`) or (0, 0, 0, 1) (`OutputRgba`). Any other kind is a broken invariant.
std::vector<SharedSlotData> process(std::span<const SharedSlotData> inputs, const NodeType& kind, NodeId node_id);

}  // namespace tavrel_core::node::output
