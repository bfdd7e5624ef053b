#pragma once
// One node of a graph: its id, kind and settings, and the priority record and cancel flag
// that every copy of the node shares.

#include <atomic>
#include <memory>
#include <string>

#include "tavrel_core/node/node_type.hpp"
#include "tavrel_core/node_id.hpp"
#include "tavrel_core/priority.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::node {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

struct Node {
  // A node of that kind with id 0, default settings, a new priority record and a clear cancel flag.
  explicit Node(node_type::NodeType node_type);
  static Node with_id(node_type::NodeType node_type, NodeId node_id);

  Node with_resize_policy(ResizePolicy policy) &&;
  Node with_resize_filter(ResizeFilter filter) &&;

  bool canceled() const { return cancel->load(); }
  void set_cancel() const { cancel->store(true); }

  // Copying deep-copies the kind but shares `priority` and `cancel`: setting the flag on the
  // node in the graph reaches the copy a worker is computing.
  NodeId node_id;
  node_type::NodeType node_type;
  ResizePolicy resize_policy = ResizePolicy::MostPixels;
  ResizeFilter resize_filter = ResizeFilter::Triangle;
  std::shared_ptr<priority::Priority> priority;
  CancelFlag cancel;
};

std::string debug_text(const Node& node);

}  // namespace tavrel_core::node

namespace tavrel_core {
using node::Node;
}
