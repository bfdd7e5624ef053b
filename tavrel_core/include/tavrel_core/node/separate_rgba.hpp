#pragma once
// The `SeparateRgba` kind: an RGBA image's channels as four gray images.

#include "tavrel_core/node/node_kind.hpp"

namespace tavrel_core::node::separate_rgba {

struct SeparateRgba {
  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // Four gray outputs at slots 0 to 3 sharing the first input's red, green, blue and alpha
  // buffers; without an RGBA input, four separate 1 × 1 images of 0.0.
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;
};

}  // namespace tavrel_core::node::separate_rgba
