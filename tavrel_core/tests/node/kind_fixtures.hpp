#pragma once
// One node kind's `process` run on its own, on inputs already on the node's slots.

#include <span>
#include <variant>

#include "node/process_context.hpp"

namespace tavrel_core::fixtures {

inline Result<node::node_type::Outputs> run_kind(const Node& node, std::span<const SharedSlotData> inputs,
                                                 const node::node_type::Processor& processor = {},
                                                 std::span<const SharedSlotData> input_datas = {}) {
  const node::node_type::ProcessContext context{node, inputs, {}, input_datas, processor};
  return std::visit([&](const auto& kind) { return kind.process(context); }, node.node_type.kind());
}

}  // namespace tavrel_core::fixtures
