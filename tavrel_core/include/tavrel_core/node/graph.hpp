#pragma once
// The `Graph` kind: a whole nested graph, run on the same processor as the node.

#include <memory>

#include "tavrel_core/node/node_kind.hpp"

namespace tavrel_core::node_graph {
class NodeGraph;
}

namespace tavrel_core::node::graph {

// Copied deeply with the kind.
class Graph {
 public:
  explicit Graph(node_graph::NodeGraph graph);
  Graph(const Graph& other);
  Graph(Graph&& other) noexcept;
  Graph& operator=(const Graph& other);
  Graph& operator=(Graph&& other) noexcept;
  ~Graph();
  const node_graph::NodeGraph& graph() const { return *graph_; }
  node_graph::NodeGraph& graph() { return *graph_; }

  // One slot per input (or output) node of the nested graph, named after it, with its id.
  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // The nested graph run by the processor's hook, handed the node's inputs: the images of
  // its output nodes; `NodeProcessing` without a hook.
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;

 private:
  std::unique_ptr<node_graph::NodeGraph> graph_;
};

}  // namespace tavrel_core::node::graph
