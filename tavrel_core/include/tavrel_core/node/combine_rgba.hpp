#pragma once
// The `CombineRgba` kind: four gray images joined into one RGBA image.

#include "tavrel_core/node/node_kind.hpp"

namespace tavrel_core::node::combine_rgba {

struct CombineRgba {
  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // The RGBA output at slot 0 sharing the buffers on "red", "green", "blue" and "alpha";
  // missing colours share one zero buffer, a missing alpha is 1.0, all of the first input's
  // size (1 × 1 without inputs). An RGBA image on a slot gives that slot's channel of it.
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;
};

}  // namespace tavrel_core::node::combine_rgba
