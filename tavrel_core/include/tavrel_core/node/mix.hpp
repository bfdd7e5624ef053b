#pragma once
// The `Mix` kind: two images combined sample by sample with one of five operations.

#include "tavrel_core/node/node_kind.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::node::mix {

struct Mix {
  MixType mix_type = MixType::Add;

  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // The one output at slot 0, of the left side's kind: "left" and "right" completed as the
  // kind rules say, then mixed channel by channel; an RGBA result has alpha 1.0.
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;
};

}  // namespace tavrel_core::node::mix
