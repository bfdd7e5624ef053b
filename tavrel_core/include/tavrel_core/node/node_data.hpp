#pragma once
// The `NodeData` kind: embedded data held by the live graph.

#include <cstdint>

#include "tavrel_core/node/node_kind.hpp"

namespace tavrel_core::node::node_data {

struct NodeData {
  // The id the live graph holds the data under.
  std::uint32_t id = 0;

  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // The data registered under `id`, shared; `NodeProcessing` when there is none.
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;
};

}  // namespace tavrel_core::node::node_data
