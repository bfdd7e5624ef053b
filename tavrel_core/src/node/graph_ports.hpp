#pragma once
// What the input kinds and the output kinds of a graph share.

#include "node/process_context.hpp"

namespace tavrel_core::node::graph_ports {

// The first entry of the context's `input_datas` meant for the node, shared and relabelled
// with slot 0, whatever its kind; nothing when there is none.
node_type::Outputs handed_input(const node_type::ProcessContext& context);

// One output at slot 0: the first input's image as it is, or a new `fallback()` without input.
node_type::Outputs first_input_or(const node_type::ProcessContext& context, SlotImage (*fallback)());

}  // namespace tavrel_core::node::graph_ports
