#pragma once
// Computing one node's outputs from its parents' outputs, on a worker thread.

#include <span>
#include <vector>

#include "node/process_context.hpp"
#include "tavrel_core/error.hpp"
#include "tavrel_core/node/node.hpp"
#include "tavrel_core/node_graph.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::node::node_type {

// The node's outputs: `inputs` (one per edge of `edges`, in that order, labelled with the
// producing node and output slot) brought to the working size, re-labelled onto the node's
// input slots in ascending slot order, then run through the node's kind. Every kind but the
// two output kinds must give one output per declared output slot, else the line
// "ERROR: the number of output buffers {} does not match the number of output slots {}"
// goes to standard output and the result is `InvalidBufferCount`. Inputs that do not match
// the edges are a broken invariant.
Result<std::vector<SharedSlotData>> process_node(Node node, std::span<const SharedSlotData> inputs,
                                                 std::span<const SharedSlotData> node_datas,
                                                 std::span<const SharedSlotData> input_datas,
                                                 std::span<const Edge> edges, const Processor& processor);

}  // namespace tavrel_core::node::node_type
