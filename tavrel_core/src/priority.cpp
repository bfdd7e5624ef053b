/*
 * Sets a touched node's propagated priority to the maximum of its own and its children's, then
 * carries the result to its ancestors. update_priorities drives the pass: it recomputes touched
 * records, and where the result differs from the node's own priority, push_up raises or recomputes
 * the parents recursively. Records are looked up in the list by id, and their values are atomics,
 * accessed here without a lock.
 */
#include "tavrel_core/priority.hpp"

#include <algorithm>
#include <limits>

#include "tavrel_core/node_graph.hpp"

namespace tavrel_core::priority {

std::string debug_text(const Priority& p) {
  return DebugStruct("Priority")
      .field("touched", p.touched.load())
      .field("priority", static_cast<int>(p.priority.load()))
      .field("propagated_priority", static_cast<int>(p.propagated_priority.load()))
      .finish();
}

namespace {

// -128: what a node without children propagates from below.
constexpr std::int8_t no_children = std::numeric_limits<std::int8_t>::min();

Priority* find(const PriorityList& priorities, NodeId id) {
  auto it = std::find_if(priorities.begin(), priorities.end(), [id](const auto& pair) { return pair.first == id; });
  return it == priorities.end() ? nullptr : it->second.get();
}

// Sorting puts repeated ids side by side, as std::unique needs, so push_up visits a parent once
// even if the graph lists it twice.
std::vector<NodeId> unique_parents(const node_graph::NodeGraph& graph, NodeId id) {
  auto parents = graph.parents(id);
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  return parents;
}

}  // namespace

void update_priorities(PriorityList& priorities, const node_graph::NodeGraph& graph) {
  // Only the list still holds the record of a removed node.
  std::erase_if(priorities, [](const auto& pair) { return pair.second.use_count() == 1; });
  std::stable_sort(priorities.begin(), priorities.end(),
                   [](const auto& a, const auto& b) { return a.second->priority.load() < b.second->priority.load(); });
  // Walks the ascending list from the back, so the highest own priorities are handled first.
  for (auto i = priorities.size(); i-- > 0;) {
    const auto [id, record] = priorities[i];
    if (!record->touched.load()) continue;
    const std::int8_t propagated = recompute_propagated_priority(*record, priorities, graph, id);
    record->touched.exchange(false);
    if (propagated != record->priority.load()) push_up(priorities, id, *record, graph);
  }
}

std::int8_t recompute_propagated_priority(Priority& priority, const PriorityList& priorities,
                                          const node_graph::NodeGraph& graph, NodeId node_id) {
  // Starting at -128 lets the maximum below keep a childless node's own value, even a negative
  // one. With own priority 2 and children at -3 and 7 the result is 7.
  std::int8_t from_children = no_children;
  if (auto children = graph.children(node_id)) {
    for (NodeId child : *children) {
      if (const Priority* p = find(priorities, child)) {
        from_children = std::max(from_children, p->propagated_priority.load());
      }
    }
  }
  const std::int8_t value = std::max(priority.priority.load(), from_children);
  priority.propagated_priority.exchange(value);
  return value;
}

void push_up(const PriorityList& priorities, NodeId node_id, const Priority& priority,
             const node_graph::NodeGraph& graph) {
  const std::int8_t p = priority.propagated_priority.load();
  for (NodeId parent : unique_parents(graph, node_id)) {
    Priority* record = find(priorities, parent);
    if (record == nullptr) continue;
    std::int8_t old = record->propagated_priority.load();
    // A failed exchange reloads old, so the loop ends once the parent holds p or more. After a
    // success old keeps the former value: with p 5, a parent at 3 is raised and the walk goes on,
    // while one already at 5 ends this branch.
    while (old < p && !record->propagated_priority.compare_exchange_weak(old, p)) {
    }
    if (old == p) continue;
    // A parent already above p may owe that to this child's old value: recompute it.
    if (old > p) recompute_propagated_priority(*record, priorities, graph, parent);
    push_up(priorities, parent, *record, graph);
  }
}

}  // namespace tavrel_core::priority
