#pragma once
// The `Mix` kind: two images combined sample by sample with one of five operations.

#include <span>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/node/node_type.hpp"
#include "tavrel_core/slot_image.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::node::mix {

// out[i] = op(left[i], right[i]) for the common length of all three, in single precision
// with nothing clamped: l + r, l - r, l * r, l / r, or l to the power r.
void mix_samples(MixType mix_type, std::span<const float> left, std::span<const float> right, std::span<float> out);

// The one output at slot 0, of the left side's kind: "left" and "right" completed as the
// kind rules say, then mixed channel by channel; an RGBA result has alpha 1.0.
Result<std::vector<SharedSlotData>> process(std::span<const SharedSlotData> inputs, const NodeType& kind,
                                            MixType mix_type, NodeId node_id);

}  // namespace tavrel_core::node::mix
