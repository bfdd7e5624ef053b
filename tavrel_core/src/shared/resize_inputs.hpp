#pragma once
// Bringing all inputs of a node to one working size before its kind runs.

#include <span>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/node_graph.hpp"
#include "tavrel_core/slot_image.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::shared {

// The size `policy` picks for `inputs`; `sorted_edges` (by input slot) serve `SpecificSlot`.
// Without inputs, nothing.
std::optional<Size> working_size(std::span<const SharedSlotData> inputs, std::span<const Edge> sorted_edges,
                                 const ResizePolicy& policy);

// `inputs` in their order, each at the working size with its label kept. An input already
// at that size (by its first channel) is passed on as it is; any other has each distinct
// channel buffer resampled with `filter` (samples clamped to 0..1) into a new buffer. A
// working size too large to make fails with `Image`; one with a zero side gives empty images.
Result<std::vector<SharedSlotData>> resize_inputs(std::span<const SharedSlotData> inputs,
                                                  std::span<const Edge> sorted_edges, const ResizePolicy& policy,
                                                  ResizeFilter filter);

}  // namespace tavrel_core::shared
