#pragma once
// The `HeightToNormal` kind: a gray height map turned into an RGBA normal map.

#include "tavrel_core/node/node_kind.hpp"

namespace tavrel_core::node::height_to_normal {

struct HeightToNormal {
  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // The one RGBA output at slot 0 for a gray "input"; no output for a missing or RGBA one.
  // `Canceled` when the node's cancel flag or the processor's shutdown is seen, before any
  // pixel or after the last.
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;
};

}  // namespace tavrel_core::node::height_to_normal
