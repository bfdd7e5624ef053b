#pragma once
// The `SeparateRgba` kind: an RGBA image's channels as four gray images.

#include <span>
#include <vector>

#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::node::separate_rgba {

// Four gray outputs at slots 0 to 3 sharing the first input's red, green, blue and alpha
// buffers; without an RGBA input, four separate 1 × 1 images of 0.0.
std::vector<SharedSlotData> process(std::span<const SharedSlotData> inputs, NodeId node_id);

}  // namespace tavrel_core::node::separate_rgba
