#pragma once
// The graph output `OutputRgba`.

#include <string>

#include "tavrel_core/node/node_kind.hpp"

namespace tavrel_core::node::output_rgba {

struct OutputRgba {
  std::string name;

  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // Declares no output slot yet gives one output at slot 0: the first input's image as it is,
  // or without input a 1 × 1 (0, 0, 0, 1), each channel a buffer of its own.
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;
};

}  // namespace tavrel_core::node::output_rgba
