#pragma once
// The graph input `InputRgba`: the RGBA image a nested graph was handed.

#include <string>

#include "tavrel_core/node/node_kind.hpp"

namespace tavrel_core::node::input_rgba {

struct InputRgba {
  std::string name;

  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // The image handed to the nested graph for this node, whatever its kind; nothing when none
  // was (outside a nested graph).
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;
};

}  // namespace tavrel_core::node::input_rgba
