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
  const tavrel_core::Result<Node*> node = graph.node_mut(id);
  if (!node) return std::unexpected(PropertyError{display_text(node.error())});
  return *node;
}

}  // namespace

PropertyResult set_node_type(NodeId id, LiveGraph& graph, NodeType node_type) {
  auto node = dirtied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  (*node)->node_type = std::move(node_type);
  return {};
}

PropertyResult set_node_value(NodeId id, LiveGraph& graph, float value) {
  auto node = dirtied_node(id, graph);
  if (!node) return std::unexpected(node.error());
  NodeType::Value* payload = (*node)->node_type.as<NodeType::Value>();
  if (payload == nullptr) return std::unexpected(PropertyError{"wrong NodeType: " + display_text((*node)->node_type)});
  payload->value = value;
  return {};
}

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
