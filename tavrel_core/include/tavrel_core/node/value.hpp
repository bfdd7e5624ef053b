#pragma once
// The `Value` kind: one constant gray value.

#include "tavrel_core/node/node_kind.hpp"

namespace tavrel_core::node::value {

struct Value {
  float value = 0.0f;

  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // A 1 × 1 gray image of `value`, unclamped.
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;
};

}  // namespace tavrel_core::node::value
