#pragma once
// The `CombineRgba` kind: four gray images joined into one RGBA image.

#include <span>
#include <vector>

#include "tavrel_core/node/node_type.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::node::combine_rgba {

// The RGBA output at slot 0 sharing the buffers on "red", "green", "blue" and "alpha";
// missing colours share one zero buffer, a missing alpha is 1.0, all of the first input's
// size (1 × 1 without inputs). An RGBA image on a slot gives that slot's channel of it.
std::vector<SharedSlotData> process(std::span<const SharedSlotData> inputs, const NodeType& kind,
                                   NodeId node_id);

}  // namespace tavrel_core::node::combine_rgba
