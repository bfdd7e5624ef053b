/*
 * Reads and changes single properties of a node in the live graph, reporting failure as a
 * PropertyError instead of throwing. The readers work on a copy of the node and leave the graph
 * alone. The setters, except rename_node, go through dirtied_node, so a change also marks what
 * depends on the node for processing. Properties that belong to one kind of node are checked
 * against that kind first.
 */
#include "tavrel/edit_node/node_property.hpp"

#include <utility>

namespace tavrel::edit_node {

using tavrel_core::LiveGraph;
using tavrel_core::Node;
using tavrel_core::NodeId;
using tavrel_core::NodeType;

namespace {

// `LiveGraph::node_mut` dirties the node and what lies below it before handing it out.
std::expected<Node*, PropertyError> dirtied_node(NodeId id, LiveGraph& graph) {
  // The pointer leads into the graph itself, so callers use it at once and do not keep it.
  const tavrel_core::Result<Node*> node = graph.node_mut(id);
  if (!node) return std::unexpected(PropertyError{display_text(node.error())});
  return *node;
}

std::expected<Node, PropertyError> copied_node(NodeId id, const LiveGraph& graph) {
  // The result is not const, so that the node can be moved out of it instead of being copied a
  // second time.
  tavrel_core::Result<Node> node = graph.node(id);
  if (!node) return std::unexpected(PropertyError{display_text(node.error())});
  return std::move(*node);
}

PropertyError wrong_kind(const NodeType& node_type) {
  return PropertyError{"wrong NodeType: " + display_text(node_type)};
}

}  // namespace

// A resize policy sits on the node rather than in its type, so no check of the kind is needed; the
// same goes for the filter.
PropertyValue<tavrel_core::ResizePolicy> node_resize_policy(NodeId id, const LiveGraph& graph) {
  auto node = copied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  return node->resize_policy;
}

PropertyValue<tavrel_core::ResizeFilter> node_resize_filter(NodeId id, const LiveGraph& graph) {
  auto node = copied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  return node->resize_filter;
}

PropertyValue<float> node_value(NodeId id, const LiveGraph& graph) {
  auto node = copied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  const NodeType::Value* payload = node->node_type.as<NodeType::Value>();
  if (payload == nullptr) return std::unexpected(wrong_kind(node->node_type));
  return payload->value;
}

// Only OutputRgba passes: an OutputGray or an input node ends in the wrong-kind error, even if it
// has a name. The payload points into the local copy, so the string is returned by value.
PropertyValue<std::string> output_node_name(NodeId id, const LiveGraph& graph) {
  auto node = copied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  const NodeType::OutputRgba* payload = node->node_type.as<NodeType::OutputRgba>();
  if (payload == nullptr) return std::unexpected(wrong_kind(node->node_type));
  return payload->name;
}

PropertyResult set_node_type(NodeId id, LiveGraph& graph, NodeType node_type) {
  auto node = dirtied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  (*node)->node_type = std::move(node_type);
  return {};
}

// Changes the number inside an existing Value node; it does not turn another kind into one, which
// is what set_node_type is for.
PropertyResult set_node_value(NodeId id, LiveGraph& graph, float value) {
  auto node = dirtied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  NodeType::Value* payload = (*node)->node_type.as<NodeType::Value>();
  if (payload == nullptr) return std::unexpected(wrong_kind((*node)->node_type));
  payload->value = value;
  return {};
}

// Naming is left to the graph's own set_name instead of writing the field through dirtied_node.
// Its refusal is reported with one fixed message, whatever the cause.
PropertyResult rename_node(NodeId id, LiveGraph& graph, std::string name) {
  if (!graph.set_name(id, std::move(name))) {
    return std::unexpected(PropertyError{"something went wrong when renaming node"});
  }
  return {};
}

PropertyResult set_resize_filter(NodeId id, LiveGraph& graph, tavrel_core::ResizeFilter filter) {
  auto node = dirtied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  (*node)->resize_filter = filter;
  return {};
}

PropertyResult set_resize_policy(NodeId id, LiveGraph& graph, tavrel_core::ResizePolicy policy) {
  auto node = dirtied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  (*node)->resize_policy = policy;
  return {};
}

}  // namespace tavrel::edit_node
