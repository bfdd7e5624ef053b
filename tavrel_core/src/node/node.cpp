/*
 * Builds nodes and prints them for debugging; the resize setters consume a temporary node and hand
 * it back, so they chain onto a constructor call.
 */
#include "tavrel_core/node/node.hpp"

namespace tavrel_core::node {

// Each node built here gets its own priority and a cleared cancel flag, both behind shared
// pointers, so a holder of a copied pointer sees later changes.
Node::Node(node_type::NodeType type)
    : node_type(std::move(type)),
      priority(std::make_shared<priority::Priority>()),
      cancel(std::make_shared<std::atomic<bool>>(false)) {}

Node Node::with_id(node_type::NodeType node_type, NodeId node_id) {
  Node node(std::move(node_type));
  node.node_id = node_id;
  return node;
}

Node Node::with_resize_policy(ResizePolicy policy) && {
  resize_policy = policy;
  return std::move(*this);
}

Node Node::with_resize_filter(ResizeFilter filter) && {
  resize_filter = filter;
  return std::move(*this);
}

std::string debug_text(const Node& node) {
  return DebugStruct("Node")
      .field("node_id", node.node_id)
      .field("node_type", node.node_type)
      .field("resize_policy", node.resize_policy)
      .field("resize_filter", node.resize_filter)
      .field("priority", *node.priority)
      .field("cancel", node.cancel->load())
      .finish();
}

}  // namespace tavrel_core::node
