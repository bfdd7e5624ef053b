/*
 * Lets a whole node graph act as one node inside another. Its slots are the nested graph's input
 * and output nodes, each with the nested node's id as slot id, so node 7 inside appears as slot 7
 * outside. Processing is handed to a callback of the processor, together with the inputs and the
 * nested graph.
 */
#include "tavrel_core/node/graph.hpp"

#include "node/process_context.hpp"
#include "tavrel_core/node_graph.hpp"

namespace tavrel_core::node::graph {

namespace {

std::vector<SlotInfo> nested_slots(const std::vector<const Node*>& nodes) {
  std::vector<SlotInfo> slots;
  for (const Node* n : nodes) {
    const bool gray = n->node_type.is<NodeType::InputGray>() || n->node_type.is<NodeType::OutputGray>();
    slots.push_back(
        {n->node_type.name().value_or(""), SlotId{n->node_id.value}, gray ? SlotType::Gray : SlotType::Rgba});
  }
  return slots;
}

}  // namespace

Graph::Graph(node_graph::NodeGraph graph) : graph_(std::make_unique<node_graph::NodeGraph>(std::move(graph))) {}
// Copies the nested graph itself, so editing one copy leaves the other as it was.
Graph::Graph(const Graph& other) : graph_(std::make_unique<node_graph::NodeGraph>(*other.graph_)) {}
// The source is left without a graph, so it may then only be assigned to or destroyed.
Graph::Graph(Graph&& other) noexcept = default;
Graph& Graph::operator=(const Graph& other) {
  if (this != &other) graph_ = std::make_unique<node_graph::NodeGraph>(*other.graph_);
  return *this;
}
Graph& Graph::operator=(Graph&& other) noexcept = default;
Graph::~Graph() = default;

std::vector<SlotInfo> Graph::input_slots() const { return nested_slots(graph_->input_nodes()); }
std::vector<SlotInfo> Graph::output_slots() const { return nested_slots(graph_->output_nodes()); }
std::string Graph::label() const { return "Graph"; }

Result<node_type::Outputs> Graph::process(const node_type::ProcessContext& context) const {
  // A processor without the callback cannot run nested graphs, which is reported as an error
  // rather than as empty output.
  if (!context.processor.process_graph) return std::unexpected(CoreError::NodeProcessing);
  return context.processor.process_graph(node_type::Outputs(context.inputs.begin(), context.inputs.end()), *graph_,
                                         context.node_id());
}

}  // namespace tavrel_core::node::graph
