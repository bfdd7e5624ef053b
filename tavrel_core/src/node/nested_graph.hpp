#pragma once
// A `Graph` node's nested graph run as a live graph of its own on the same processor: it is
// handed the node's inputs, and its output nodes' images are the node's outputs.

#include <memory>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/node/node.hpp"
#include "tavrel_core/node_graph.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::texture_processor {
class TextureProcessor;
}

namespace tavrel_core::node::nested_graph {

// `inputs` are labelled with this node's id and the slot they arrive at, ascending. The wait
// for the nested outputs ends early, with an error, when `cancel` is set or processing stops.
Result<std::vector<SharedSlotData>> run(const std::vector<SharedSlotData>& inputs, const node_graph::NodeGraph& nested,
                                        NodeId node_id,
                                        const std::shared_ptr<texture_processor::TextureProcessor>& processor,
                                        const CancelFlag& cancel);

}  // namespace tavrel_core::node::nested_graph
