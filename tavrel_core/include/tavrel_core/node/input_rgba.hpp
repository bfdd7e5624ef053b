#pragma once
// The graph inputs `InputRgba` and `InputGray`: the image a nested graph was handed.

#include <span>
#include <vector>

#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::node::input_rgba {

// The first entry of `input_datas` meant for `node_id`, shared and relabelled with slot 0,
// whatever its kind; nothing when there is none.
std::vector<SharedSlotData> process(std::span<const SharedSlotData> input_datas, NodeId node_id);

}  // namespace tavrel_core::node::input_rgba
