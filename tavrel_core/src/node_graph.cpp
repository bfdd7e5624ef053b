/*
 * Keeps a graph as two flat lists, nodes and edges, searched linearly. Connecting validates first,
 * refusing cycles, and then displaces whatever edge occupied the input slot. Adding and renaming
 * keep names unique among input nodes and among output nodes separately. Disconnecting or removing
 * also sets the cancel flag of the node concerned. Node pointers handed out refer into the node
 * list, so adding or removing nodes can invalidate them.
 */
#include "tavrel_core/node_graph.hpp"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace tavrel_core::node_graph {

// Accepts the two ends in either order: input slot 0 of node 1 with output slot 3 of node 2 gives
// the edge from node 2, slot 3, to node 1, slot 0.
Result<Edge> Edge::from_arbitrary_slots(NodeId node_a, Side side_a, SlotId slot_a, NodeId node_b, Side side_b,
                                        SlotId slot_b) {
  if (node_a == node_b || side_a == side_b) return std::unexpected(CoreError::Generic);
  if (side_a == Side::Output) return Edge{node_a, node_b, slot_a, slot_b};
  return Edge{node_b, node_a, slot_b, slot_a};
}

std::string debug_text(const Edge& edge) {
  return DebugStruct("Edge")
      .field("output_id", edge.output_id)
      .field("input_id", edge.input_id)
      .field("output_slot", edge.output_slot)
      .field("input_slot", edge.input_slot)
      .finish();
}

namespace {

// The candidate after a clash: a numeric tail counts up, anything else becomes "_0".
std::string next_candidate(const std::string& name) {
  // Only the part after the last underscore counts: "blur" gives "blur_0", "blur_9" gives
  // "blur_10", and "blur_x" gives "blur_0", its tail replaced.
  const auto underscore = name.rfind('_');
  if (underscore == std::string::npos) return name + "_0";
  const std::string head = name.substr(0, underscore);
  const std::string_view tail = std::string_view(name).substr(underscore + 1);
  // A tail of non-ASCII numerals cannot be read as a number, which gives 0 just like a tail
  // that is not numeric at all, so only ASCII digits need telling apart.
  std::uint32_t number = 0;
  if (!tail.empty() && std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), value);
    // A number too large for 32 bits fails the parse and leaves 0.
    if (ec == std::errc{} && end == tail.data() + tail.size()) number = value + 1;  // wraps at the top
  }
  return head + "_" + std::to_string(number);
}

}  // namespace

// A free name comes back unchanged. With "a" and "a_0" taken, "a" passes through "a_0" and ends as
// "a_1".
std::string unique_name(std::string name, std::span<const std::string> taken) {
  while (std::find(taken.begin(), taken.end(), name) != taken.end()) name = next_candidate(name);
  return name;
}

const Node* NodeGraph::node(NodeId id) const {
  auto it = std::find_if(nodes_.begin(), nodes_.end(), [id](const Node& n) { return n.node_id == id; });
  return it == nodes_.end() ? nullptr : &*it;
}

Node* NodeGraph::node_mut(NodeId id) { return const_cast<Node*>(std::as_const(*this).node(id)); }

// Counts on from the last id given instead of filling gaps. The set is needed because nodes added
// with their own id do not move `next_id_`: with `next_id_` 3 and ids 3 and 4 in use, the result
// is 5 and `next_id_` becomes 6.
NodeId NodeGraph::new_id() {
  std::unordered_set<std::uint32_t> used;
  for (const auto& n : nodes_) used.insert(n.node_id.value);
  std::uint32_t id = next_id_;
  while (used.contains(id)) ++id;
  next_id_ = id + 1;
  return NodeId{id};
}

// The caller must pass an `id` that is free. The name is settled before the node joins the list,
// so it cannot clash with itself.
NodeId NodeGraph::add_node(Node node, NodeId id) {
  if (std::string* name = node.node_type.name_mut()) {
    if (name->empty()) *name = "untitled";
    *name = unique_name(std::move(*name), node.node_type.is_input() ? input_names() : output_names());
  }
  node.node_id = id;
  nodes_.push_back(std::move(node));
  return id;
}

Result<NodeId> NodeGraph::add_node_with_id(Node node) {
  if (has_node(node.node_id)) return std::unexpected(CoreError::InvalidNodeId);
  const NodeId id = node.node_id;
  return add_node(std::move(node), id);
}

// Renames output nodes only and returns the old name. The node's own name is left out of the
// comparison, so setting the same name again adds no suffix.
Result<std::string> NodeGraph::set_name(NodeId id, std::string name) {
  Node* target = node_mut(id);
  if (target == nullptr) return std::unexpected(CoreError::InvalidNodeId);
  if (!target->node_type.is_output()) return std::unexpected(CoreError::InvalidNodeType);
  std::vector<std::string> others;
  for (const Node* n : output_nodes()) {
    if (n->node_id != id) others.push_back(*n->node_type.name());
  }
  std::string* current = target->node_type.name_mut();
  return std::exchange(*current, unique_name(std::move(name), others));
}

// Tests that both slots exist and that the input slot is empty. Slot types and cycles are left to
// `check_connect`, which ignores occupancy because `connect` replaces the old edge.
Result<void> NodeGraph::can_connect(NodeId output_node, NodeId input_node, SlotId output_slot,
                                    SlotId input_slot) const {
  const Node* out = node(output_node);
  if (out == nullptr) return std::unexpected(CoreError::InvalidNodeId);
  if (auto s = out->node_type.output_slot_with_id(output_slot); !s) return std::unexpected(s.error());
  const Node* in = node(input_node);
  if (in == nullptr) return std::unexpected(CoreError::InvalidNodeId);
  if (auto s = in->node_type.input_slot_with_id(input_slot); !s) return std::unexpected(s.error());
  const bool occupied = std::any_of(edges_.begin(), edges_.end(), [&](const Edge& e) {
    return e.input_id == input_node && e.input_slot == input_slot;
  });
  if (occupied) return std::unexpected(CoreError::SlotOccupied);
  return {};
}

Result<void> NodeGraph::check_connect(NodeId output_node, NodeId input_node, SlotId output_slot,
                                      SlotId input_slot) const {
  const Node* out = node(output_node);
  const Node* in = node(input_node);
  if (out == nullptr || in == nullptr) return std::unexpected(CoreError::InvalidNodeId);
  auto out_info = out->node_type.output_slot_with_id(output_slot);
  if (!out_info) return std::unexpected(out_info.error());
  auto in_info = in->node_type.input_slot_with_id(input_slot);
  if (!in_info) return std::unexpected(in_info.error());
  if (!slot_types_connect(out_info->slot_type, in_info->slot_type)) return std::unexpected(CoreError::InvalidSlotType);
  // A cycle would make processing wait on itself for ever.
  if (reaches(input_node, output_node)) return std::unexpected(CoreError::InvalidEdge);
  return {};
}

Result<Edge> NodeGraph::connect(NodeId output_node, NodeId input_node, SlotId output_slot, SlotId input_slot) {
  // Validation comes first so that a refused connection leaves the old edge in place. The
  // disconnect's result is dropped because an empty slot is no failure here; the input node's
  // cancel flag is set either way.
  if (auto ok = check_connect(output_node, input_node, output_slot, input_slot); !ok) {
    return std::unexpected(ok.error());
  }
  (void)disconnect_slot(input_node, Side::Input, input_slot);
  Edge edge{output_node, input_node, output_slot, input_slot};
  edges_.push_back(edge);
  return edge;
}

Result<std::vector<Edge>> NodeGraph::disconnect_slot(NodeId id, Side side, SlotId slot) {
  const Node* target = node(id);
  if (target == nullptr) return std::unexpected(CoreError::InvalidNodeId);
  target->set_cancel();
  std::vector<Edge> removed;
  // Walking backwards keeps the indices still to be visited valid after an erase; matches at 1 and
  // 4 are returned in the order 4, 1.
  for (auto i = edges_.size(); i-- > 0;) {
    const Edge& e = edges_[i];
    const bool attached = side == Side::Input ? (e.input_id == id && e.input_slot == slot)
                                              : (e.output_id == id && e.output_slot == slot);
    if (attached) {
      removed.push_back(e);
      edges_.erase(edges_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (removed.empty()) return std::unexpected(CoreError::SlotNotOccupied);
  return removed;
}

Result<Edge> NodeGraph::remove_edge(const Edge& edge) {
  auto it = std::find(edges_.begin(), edges_.end(), edge);
  if (it == edges_.end()) return std::unexpected(CoreError::InvalidEdge);
  const Node* input = node(edge.input_id);
  if (input == nullptr) return std::unexpected(CoreError::InvalidNodeId);
  input->set_cancel();
  Edge removed = *it;
  edges_.erase(it);
  return removed;
}

Result<std::pair<Node, std::vector<Edge>>> NodeGraph::remove_node(NodeId id) {
  auto it = std::find_if(nodes_.begin(), nodes_.end(), [id](const Node& n) { return n.node_id == id; });
  if (it == nodes_.end()) return std::unexpected(CoreError::InvalidNodeId);
  it->set_cancel();
  std::vector<Edge> removed;
  for (auto i = edges_.size(); i-- > 0;) {
    if (edges_[i].output_id == id || edges_[i].input_id == id) {
      removed.push_back(edges_[i]);
      edges_.erase(edges_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Moved out only after its edges are gone; `it` is still valid because the loop changed `edges_`
  // alone.
  Node node = std::move(*it);
  nodes_.erase(it);
  return std::pair{std::move(node), std::move(removed)};
}

// A parent joined by two edges is listed twice and an unknown id gives an empty list, unlike
// `children`, which drops repeats and reports an error.
std::vector<NodeId> NodeGraph::parents(NodeId id) const {
  std::vector<NodeId> result;
  for (const auto& e : edges_) {
    if (e.input_id == id) result.push_back(e.output_id);
  }
  return result;
}

Result<std::vector<NodeId>> NodeGraph::children(NodeId id) const {
  if (!has_node(id)) return std::unexpected(CoreError::InvalidNodeId);
  std::vector<NodeId> result;
  for (const auto& e : edges_) {
    if (e.output_id == id) result.push_back(e.input_id);
  }
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

Result<std::vector<NodeId>> NodeGraph::descendants(NodeId id) const {
  if (!has_node(id)) return std::unexpected(CoreError::InvalidNodeId);
  std::unordered_map<NodeId, std::vector<NodeId>> children_of;
  for (const auto& e : edges_) children_of[e.output_id].push_back(e.input_id);
  for (auto& [_, list] : children_of) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  static const std::vector<NodeId> none;
  auto kids = [&](NodeId n) -> const std::vector<NodeId>& {
    auto it = children_of.find(n);
    return it == children_of.end() ? none : it->second;
  };

  // Each node's children in turn, then each child's own descendants, depth first. A node
  // already expanded adds nothing new, so each is expanded once: linear on reconverging
  // paths, and finite even if a cycle got in.
  std::vector<NodeId> result;
  // `listed` keeps a node from appearing twice in the result, `expanded` from being walked twice.
  // With edges 1 → 2, 1 → 3, 2 → 4 and 3 → 4, starting at 1 lists 2 and 3, then 4 through 2; 3
  // adds nothing.
  std::unordered_set<NodeId> listed;
  std::unordered_set<NodeId> expanded;
  struct Frame {
    NodeId node;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  auto expand = [&](NodeId n) {
    expanded.insert(n);
    for (NodeId c : kids(n)) {
      if (listed.insert(c).second) result.push_back(c);
    }
    stack.push_back({n});
  };
  expand(id);
  while (!stack.empty()) {
    Frame& top = stack.back();
    const auto& list = kids(top.node);
    if (top.next == list.size()) {
      stack.pop_back();
      continue;
    }
    // Read and advanced before `expand`, whose push can reallocate the stack and leave `top`
    // dangling.
    const NodeId c = list[top.next++];
    if (!expanded.contains(c)) expand(c);
  }
  return result;
}

// Edges come in stored order, not slot order; `process_node` sorts them itself.
std::vector<Edge> NodeGraph::input_edges(NodeId id) const {
  std::vector<Edge> result;
  for (const auto& e : edges_) {
    if (e.input_id == id) result.push_back(e);
  }
  return result;
}

std::vector<const Node*> NodeGraph::input_nodes() const {
  std::vector<const Node*> result;
  for (const auto& n : nodes_) {
    if (n.node_type.is_input()) result.push_back(&n);
  }
  return result;
}

std::vector<const Node*> NodeGraph::output_nodes() const {
  std::vector<const Node*> result;
  for (const auto& n : nodes_) {
    if (n.node_type.is_output()) result.push_back(&n);
  }
  return result;
}

std::vector<std::string> NodeGraph::input_names() const {
  std::vector<std::string> names;
  for (const Node* n : input_nodes()) names.push_back(*n->node_type.name());
  return names;
}

std::vector<std::string> NodeGraph::output_names() const {
  std::vector<std::string> names;
  for (const Node* n : output_nodes()) names.push_back(*n->node_type.name());
  return names;
}

// Follows node order, which is the order in which a nested graph's outputs are awaited and
// returned.
std::vector<NodeId> NodeGraph::output_ids() const {
  std::vector<NodeId> ids;
  for (const Node* n : output_nodes()) ids.push_back(n->node_id);
  return ids;
}

// Depth-first search in which a node reaches itself, so `check_connect` refuses self-connections
// too.
bool NodeGraph::reaches(NodeId from, NodeId to) const {
  std::unordered_map<NodeId, std::vector<NodeId>> children_of;
  for (const auto& e : edges_) children_of[e.output_id].push_back(e.input_id);
  std::unordered_set<NodeId> seen{from};
  std::vector<NodeId> todo{from};
  while (!todo.empty()) {
    const NodeId n = todo.back();
    todo.pop_back();
    if (n == to) return true;
    if (auto it = children_of.find(n); it != children_of.end()) {
      for (NodeId c : it->second) {
        if (seen.insert(c).second) todo.push_back(c);
      }
    }
  }
  return false;
}

}  // namespace tavrel_core::node_graph
