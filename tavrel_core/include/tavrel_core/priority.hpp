#pragma once
// A node's processing priority, shared by the node, its clones, the live graph and the
// process pack; read and written without the graph's lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <utility>
#include <vector>

#include "tavrel_core/node_id.hpp"
#include "tavrel_core/text.hpp"

namespace tavrel_core::node_graph {
class NodeGraph;
}

namespace tavrel_core::priority {

struct Priority {
  // The propagated value must be recomputed.
  std::atomic<bool> touched{true};
  // The node's own priority.
  std::atomic<std::int8_t> priority{0};
  // The larger of the own priority and the children's propagated priorities; the pack's sort key.
  std::atomic<std::int8_t> propagated_priority{0};
};

std::string debug_text(const Priority& priority);

using SharedPriority = std::shared_ptr<Priority>;
// A live graph's priority records, one per node, in no significant order.
using PriorityList = std::vector<std::pair<NodeId, SharedPriority>>;

// Drops the records of removed nodes and recomputes the touched ones, pushing changes up to
// their ancestors.
void update_priorities(PriorityList& priorities, const node_graph::NodeGraph& graph);
// Stores and returns max(own priority, the children's propagated priorities).
std::int8_t recompute_propagated_priority(Priority& priority, const PriorityList& priorities,
                                          const node_graph::NodeGraph& graph, NodeId node_id);
// Raises the propagated priority of the node's ancestors to at least its own.
void push_up(const PriorityList& priorities, NodeId node_id, const Priority& priority,
             const node_graph::NodeGraph& graph);

}  // namespace tavrel_core::priority

namespace tavrel_core {
using priority::Priority;
}
