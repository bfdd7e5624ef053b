/*
 * Builds the chain through one write handle on the graph: the image is embedded under index 0, a
 * NodeData node refers to it, and the Mix nodes follow.
 */
#include "multiply_chain.hpp"

namespace tavrel_benches {

const NodeType& MultiplyChain::mix() {
  static const NodeType kind = NodeType::Mix{tavrel_core::MixType::Multiply};
  return kind;
}

MultiplyChain::MultiplyChain(const Engine& engine, const SlotImage& image) : graph(engine.new_graph()) {
  auto g = graph->write();
  (void)g->add_node_data(
      std::make_shared<const tavrel_core::SlotData>(tavrel_core::SlotData{image, NodeId{0}, SlotId{0}}), 0);
  data = g->add_node(Node(NodeType::NodeData{0}));
  NodeId previous = data;
  // `previous` starts as `data`, so the first Mix gets the image on both inputs.
  for (int i = 0; i < count; ++i) {
    const NodeId id = g->add_node(Node(mix()));
    (void)g->connect(previous, id, SlotId{0}, input_slot(mix(), "left"));
    (void)g->connect(data, id, SlotId{0}, input_slot(mix(), "right"));
    previous = id;
  }
  last = previous;
}

}  // namespace tavrel_benches
