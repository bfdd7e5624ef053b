#pragma once
// The plain data of one graph: nodes in insertion order, edges in creation order and the id
// counter, with the operations that keep names unique, slots typed, input slots singly
// connected and the graph free of cycles. Takes no locks: its owner does.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/node/node.hpp"
#include "tavrel_core/node_id.hpp"
#include "tavrel_core/slot.hpp"

namespace tavrel_core::node_graph {

struct Edge {
  NodeId output_id;
  NodeId input_id;
  SlotId output_slot;
  SlotId input_slot;

  NodeId get_output_id() const { return output_id; }
  NodeId get_input_id() const { return input_id; }
  SlotId get_output_slot() const { return output_slot; }
  SlotId get_input_slot() const { return input_slot; }

  // An edge from two slot ends given in either order; `Generic` when both ends are on one
  // node or on one side. Nothing else is checked.
  static Result<Edge> from_arbitrary_slots(NodeId node_a, Side side_a, SlotId slot_a, NodeId node_b, Side side_b,
                                           SlotId slot_b);

  bool operator==(const Edge&) const = default;
};
std::string debug_text(const Edge& edge);

// A name made unique against `taken` by numbering it: a clash on a gives a_0, on out_9
// gives out_10, on height_map gives height_0.
std::string unique_name(std::string name, std::span<const std::string> taken);

class NodeGraph {
 public:
  NodeGraph() = default;

  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<Edge>& edges() const { return edges_; }
  std::uint32_t next_id() const { return next_id_; }

  const Node* node(NodeId id) const;
  Node* node_mut(NodeId id);
  bool has_node(NodeId id) const { return node(id) != nullptr; }

  // Takes the first id from the counter up that no node has.
  NodeId new_id();

  // Adds the node under `id` (not checked), naming input and output kinds uniquely.
  NodeId add_node(Node node, NodeId id);
  // Adds the node under its own id; `InvalidNodeId` when that id is taken.
  Result<NodeId> add_node_with_id(Node node);
  // Renames an output node; returns the previous name.
  Result<std::string> set_name(NodeId id, std::string name);

  // Checks that both nodes and slots exist and that the input slot is free; not the types.
  Result<void> can_connect(NodeId output_node, NodeId input_node, SlotId output_slot, SlotId input_slot) const;
  // Whether `connect` would accept the edge, changing nothing: both nodes and slots exist,
  // the slot types connect and no cycle closes. An occupied input slot is no refusal.
  Result<void> check_connect(NodeId output_node, NodeId input_node, SlotId output_slot, SlotId input_slot) const;
  // Connects, replacing the edge in an occupied input slot. `InvalidEdge` when the edge would
  // close a cycle (an edge from a node to itself included).
  Result<Edge> connect(NodeId output_node, NodeId input_node, SlotId output_slot, SlotId input_slot);
  // Removes every edge on one slot, last first; sets the node's cancel flag.
  Result<std::vector<Edge>> disconnect_slot(NodeId id, Side side, SlotId slot);
  Result<Edge> remove_edge(const Edge& edge);
  // Removes the node and its edges (last first); sets the node's cancel flag.
  Result<std::pair<Node, std::vector<Edge>>> remove_node(NodeId id);

  // Output node of every edge into the node, in edge order, repeated per edge.
  std::vector<NodeId> parents(NodeId id) const;
  // Input nodes of the edges out of the node, ascending, each once.
  Result<std::vector<NodeId>> children(NodeId id) const;
  // The children, then each child's descendants in turn, each node listed once.
  Result<std::vector<NodeId>> descendants(NodeId id) const;
  std::vector<Edge> input_edges(NodeId id) const;

  std::vector<const Node*> input_nodes() const;
  std::vector<const Node*> output_nodes() const;
  std::vector<std::string> input_names() const;
  std::vector<std::string> output_names() const;
  std::vector<NodeId> output_ids() const;

 private:
  // Whether `to` can be reached from `from` along edges (a node reaches itself).
  bool reaches(NodeId from, NodeId to) const;

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::uint32_t next_id_ = 0;
};

}  // namespace tavrel_core::node_graph

namespace tavrel_core {
using node_graph::Edge;
using node_graph::NodeGraph;
}
