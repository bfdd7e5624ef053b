/*
 * Holds a node graph together with what processing adds to it: a state per node, the stored
 * outputs, the ids changed since they were last taken. Edits change the graph and the states
 * together, and marking a node `Dirty` spreads to everything below it. The engine asks
 * `processable_nodes` what can run, then writes states and outputs back through `EngineAccess`.
 * The two static readers at the end take the graph's lock themselves and raise a node's state to
 * ask for it; the other methods lock nothing and count on the caller's guard.
 */
#include "tavrel_core/live_graph.hpp"
#include "wakeup.hpp"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace tavrel_core::live_graph {

std::string debug_text(NodeState state) {
  switch (state) {
    case NodeState::Clean: return "Clean";
    case NodeState::Dirty: return "Dirty";
    case NodeState::Requested: return "Requested";
    case NodeState::Prioritised: return "Prioritised";
    case NodeState::Processing: return "Processing";
    case NodeState::ProcessingDirty: return "ProcessingDirty";
  }
  // Reached only by a value that matches no case above, such as one cast from an integer: 42 gives
  // "NodeState(42)".
  return "NodeState(" + std::to_string(int(state)) + ")";
}

namespace {

// `std::unique` drops only neighbouring repeats, so the sort has to come first: {3, 1, 3} becomes
// {1, 3}.
void sort_unique(std::vector<NodeId>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Still to be computed and not with a worker: a child has to wait, and the search for work goes on
// through this node's own parents.
bool is_pending(NodeState s) {
  return s == NodeState::Dirty || s == NodeState::Requested || s == NodeState::Prioritised;
}
// A worker has the node: a child has to wait, but there is nothing further up to start on its
// behalf.
bool is_busy(NodeState s) { return s == NodeState::Processing || s == NodeState::ProcessingDirty; }

}  // namespace

LiveGraph::LiveGraph(std::shared_ptr<TransientBufferQueue> add_buffer_queue)
    : add_buffer_queue_(std::move(add_buffer_queue)) {}

SharedLiveGraph LiveGraph::make_shared(std::shared_ptr<TransientBufferQueue> add_buffer_queue) {
  return std::make_shared<LiveGraphLock>(std::move(add_buffer_queue));
}

Result<void> LiveGraph::has_node(NodeId id) const {
  if (!node_graph_.has_node(id)) return std::unexpected(CoreError::InvalidNodeId);
  return {};
}

// The copy shares `cancel` and `priority` with the stored node, so the engine can clear the flag
// through a copy.
Result<Node> LiveGraph::node(NodeId id) const {
  const Node* n = node_graph_.node(id);
  if (!n) return std::unexpected(CoreError::InvalidNodeId);
  return *n;
}

Result<NodeState> LiveGraph::node_state(NodeId id) const {
  const auto it = node_states_.find(id);
  if (it == node_states_.end()) return std::unexpected(CoreError::InvalidNodeId);
  return it->second;
}

// `NoSlotData` does not tell an unknown node from one whose outputs are not computed yet or were
// dropped. The pointer handed out keeps the data alive after `remove_slot_datas`.
Result<SharedSlotData> LiveGraph::slot_data(NodeId node, SlotId slot) const {
  const auto it = std::find_if(slot_datas_.begin(), slot_datas_.end(),
                               [&](const SharedSlotData& d) { return d->node_id == node && d->slot_id == slot; });
  if (it == slot_datas_.end()) return std::unexpected(CoreError::NoSlotData);
  return *it;
}

Result<Size> LiveGraph::slot_size(NodeId node, SlotId slot) const {
  auto data = slot_data(node, slot);
  if (!data) return std::unexpected(data.error());
  return (*data)->slot_image.size();
}

Result<std::vector<std::uint8_t>> LiveGraph::buffer_rgba(NodeId node, SlotId slot) const {
  auto data = slot_data(node, slot);
  if (!data) return std::unexpected(data.error());
  return (*data)->slot_image.to_u8();
}

std::vector<SharedSlotData> LiveGraph::node_slot_datas(NodeId id) const {
  std::vector<SharedSlotData> datas;
  for (const auto& d : slot_datas_)
    if (d->node_id == id) datas.push_back(d);
  return datas;
}

std::vector<NodeId> LiveGraph::output_ids() const { return node_graph_.output_ids(); }

Result<void> LiveGraph::can_connect(NodeId output_node, NodeId input_node, SlotId output_slot,
                                    SlotId input_slot) const {
  return node_graph_.can_connect(output_node, input_node, output_slot, input_slot);
}

Result<void> LiveGraph::check_connect(NodeId output_node, NodeId input_node, SlotId output_slot,
                                      SlotId input_slot) const {
  return node_graph_.check_connect(output_node, input_node, output_slot, input_slot);
}

// The answer is exactly {id} when no parent holds the node back; the engine tests for that just
// before it starts a worker.
std::vector<NodeId> LiveGraph::processable_nodes(NodeId id) const { return processable_nodes(std::span(&id, 1)); }

// Climbs from the wanted nodes through pending parents to those that nothing holds back. With the
// chain 1 -> 2 -> 3 all `Dirty`, asking for 3 gives {1}; while 1 is `Processing` it gives nothing;
// once 1 is `Clean` it gives {2}. The state of a wanted node itself is not looked at, so a `Clean`
// one can be returned: callers choose by state first.
std::vector<NodeId> LiveGraph::processable_nodes(std::span<const NodeId> ids) const {
  // (child, parent) of every edge, sorted without repeats: each node's parents, ascending,
  // are one range of it, so a node costs its own edges rather than a walk over all of them.
  std::vector<std::pair<NodeId, NodeId>> parent_edges;
  parent_edges.reserve(node_graph_.edges().size());
  for (const Edge& e : node_graph_.edges()) parent_edges.emplace_back(e.input_id, e.output_id);
  std::sort(parent_edges.begin(), parent_edges.end());
  parent_edges.erase(std::unique(parent_edges.begin(), parent_edges.end()), parent_edges.end());
  std::vector<NodeId> answer;
  // A pending parent reached along several paths is expanded once: same answer, bounded work.
  std::set<NodeId> expanded;
  std::vector<NodeId> to_expand(ids.rbegin(), ids.rend());
  while (!to_expand.empty()) {
    const NodeId current = to_expand.back();
    to_expand.pop_back();
    if (!expanded.insert(current).second) continue;
    // Id 0 sorts before any other parent, so the search lands on the child's first pair: with
    // (2,1), (3,1), (3,2), looking for 3 starts at (3,1).
    auto edge = std::lower_bound(parent_edges.begin(), parent_edges.end(), std::pair(current, NodeId{0}));
    bool waiting = false;
    for (; edge != parent_edges.end() && edge->first == current; ++edge) {
      const NodeId p = edge->second;
      const auto state = node_state(p);
      if (!state) continue;
      if (is_pending(*state)) {
        to_expand.push_back(p);
        waiting = true;
      } else if (is_busy(*state)) {
        waiting = true;
      }
    }
    if (!waiting) answer.push_back(current);
  }
  sort_unique(answer);
  return answer;
}

NodeId LiveGraph::new_id() { return node_graph_.new_id(); }

void LiveGraph::added(NodeId id, const std::shared_ptr<Priority>& priority) {
  changed_.insert(id);
  // Not `set_state`, which refuses an id that has no state yet.
  write_state(id, NodeState::Dirty);
  const bool listed = std::any_of(priorities_.begin(), priorities_.end(), [&](const auto& p) { return p.first == id; });
  if (!listed) priorities_.emplace_back(id, priority);
}

NodeId LiveGraph::add_node(Node node) {
  const NodeId id = node_graph_.new_id();
  // Taken before `node` is moved from.
  const auto priority = node.priority;
  node_graph_.add_node(std::move(node), id);
  added(id, priority);
  return id;
}

Result<void> LiveGraph::add_node_with_id(Node node) {
  const auto priority = node.priority;
  auto id = node_graph_.add_node_with_id(std::move(node));
  if (!id) return std::unexpected(id.error());
  added(*id, priority);
  return {};
}

Result<std::vector<Edge>> LiveGraph::remove_node(NodeId id) {
  // The graph goes first: if it refuses, states, outputs and changed ids are as they were.
  auto removed = node_graph_.remove_node(id);
  if (!removed) return std::unexpected(removed.error());
  changed_.insert(id);
  for (const Edge& e : removed->second) changed_.insert(e.input_id);
  remove_slot_datas(id);
  node_states_.erase(id);
  return std::move(removed->second);
}

Result<Edge> LiveGraph::connect(NodeId output_node, NodeId input_node, SlotId output_slot, SlotId input_slot) {
  auto edge = node_graph_.connect(output_node, input_node, output_slot, input_slot);
  if (!edge) return edge;
  changed_.insert(input_node);
  // Both nodes exist once the graph has accepted the edge. The output node keeps its state, since
  // a new reader does not alter what it computes.
  node_graph_.node(output_node)->priority->touched.store(true);
  if (auto ok = set_state(input_node, NodeState::Dirty); !ok) return std::unexpected(ok.error());
  // The engine drops a result whose node has this flag set, so a worker that ran on the old inputs
  // cannot have its outputs stored as clean.
  node_graph_.node(input_node)->set_cancel();
  return edge;
}

Result<Edge> LiveGraph::remove_edge(const Edge& edge) {
  // Looked up before the edge is removed, so a failure here leaves the graph untouched.
  auto nodes = node_graph_.descendants(edge.input_id);
  if (!nodes) return std::unexpected(nodes.error());
  nodes->push_back(edge.input_id);
  sort_unique(*nodes);
  auto removed = node_graph_.remove_edge(edge);
  if (!removed) return removed;
  for (NodeId n : *nodes) {
    // The first call may already have spread this far, yet the repeat matters for a running node.
    // Take 2 -> 3 with 2 `Clean`, 3 `Processing` and the edge into 2 removed: the call for 2 makes
    // 3 `ProcessingDirty`, then the call for 3 sets its cancel flag and makes it `Dirty`.
    if (auto ok = set_state(n, NodeState::Dirty); !ok) return std::unexpected(ok.error());
    if (const Node* output = node_graph_.node(edge.output_id)) output->priority->touched.store(true);
    // Unlike after `connect`, old outputs do not stay readable until new ones replace them.
    remove_slot_datas(n);
  }
  return removed;
}

// Only `Dirty` spreads; any other state is stored on this node alone, and the lists stay empty.
Result<void> LiveGraph::set_state(NodeId id, NodeState state) {
  ChildLists children;
  const auto current = node_states_.find(id);
  // Nothing spreads from a node that already has the state: no lists to build.
  if (state == NodeState::Dirty && !(current != node_states_.end() && current->second == state)) {
    // The children of every node from one walk over the edges, so a spread costs each
    // node its own edges; listed in ascending order without repeats.
    for (const Node& n : node_graph_.nodes()) children[n.node_id];
    // The loop above gave even childless nodes an entry, because a missing one is taken for an
    // unknown node.
    for (const Edge& e : node_graph_.edges()) children[e.output_id].push_back(e.input_id);
    for (auto& [node, list] : children) sort_unique(list);
  }
  std::set<NodeId> visited;
  return set_state_visiting(id, state, children, visited);
}

Result<void> LiveGraph::set_state_visiting(NodeId id, NodeState state, const ChildLists& children,
                                           std::set<NodeId>& visited) {
  const auto it = node_states_.find(id);
  if (it == node_states_.end()) return std::unexpected(CoreError::InvalidNodeId);
  // Also ends a spread at a node that is already `Dirty`: nothing below it is visited and no
  // change is recorded.
  if (it->second == state) return {};
  NodeState stored = state;
  if (state == NodeState::Dirty) {
    // A node reached along two paths of one spread is marked once, so a running node stays
    // `ProcessingDirty` instead of passing on to `Dirty`.
    if (!visited.insert(id).second) return {};
    // Only nodes of the graph have children lists.
    const auto listed = children.find(id);
    if (listed == children.end()) return std::unexpected(CoreError::InvalidNodeId);
    for (NodeId child : listed->second) {
      if (auto ok = set_state_visiting(child, NodeState::Dirty, children, visited); !ok) return ok;
    }
    // `it` still holds after the recursion, which rewrites existing entries and adds none. The
    // worker is left to finish; the engine then sees a state other than `Processing`, drops the
    // outputs and makes the node `Dirty`.
    if (it->second == NodeState::Processing) {
      stored = NodeState::ProcessingDirty;
    } else if (it->second == NodeState::ProcessingDirty) {
      // Its worker may still deliver; the cancel flag keeps that stale result from being
      // stored as clean now that the state no longer says so.
      node_graph_.node(id)->set_cancel();
    }
  }
  write_state(id, stored);
  changed_.insert(id);
  return {};
}

Result<Node*> LiveGraph::node_mut(NodeId id) {
  // Marked up front, because edits made through the returned pointer are not seen here.
  if (auto ok = set_state(id, NodeState::Dirty); !ok) return std::unexpected(ok.error());
  Node* n = node_graph_.node_mut(id);
  if (!n) return std::unexpected(CoreError::InvalidNodeId);
  return n;
}

Result<std::string> LiveGraph::set_name(NodeId id, std::string name) { return node_graph_.set_name(id, std::move(name)); }

Result<std::uint32_t> LiveGraph::add_node_data(const SharedSlotData& data, std::uint32_t id) {
  const bool taken =
      std::any_of(node_datas_.begin(), node_datas_.end(), [&](const SharedSlotData& d) { return d->node_id.value == id; });
  // Refused before anything is queued or stored.
  if (taken) return std::unexpected(CoreError::InvalidSlotId);
  add_buffer_queue_->add_slot_data(*data);
  // Stored under the given id instead of the node id the data came with; the slot id is kept.
  node_datas_.push_back(std::make_shared<const SlotData>(SlotData{data->slot_image, NodeId{id}, data->slot_id}));
  return id;
}

void LiveGraph::set_node_graph(NodeGraph graph) {
  node_graph_ = std::move(graph);
  node_states_.clear();
  for (const Node& n : node_graph_.nodes()) write_state(n.node_id, NodeState::Dirty);
  // The new graph may reuse ids of the old one, whose images would otherwise be read as its own.
  slot_datas_.clear();
}

// Each change is handed out once. Nodes that became `Clean` are included, as `set_state` records
// them; requests and the handover to a worker are not.
std::vector<NodeId> LiveGraph::take_changed_ids() {
  std::vector<NodeId> ids(changed_.begin(), changed_.end());
  changed_.clear();
  return ids;
}

std::vector<std::string> LiveGraph::take_warnings() { return std::exchange(warnings_, {}); }

// Workers and readers that already hold a pointer to the data keep it.
void LiveGraph::remove_slot_datas(NodeId id) {
  std::erase_if(slot_datas_, [&](const SharedSlotData& d) { return d->node_id == id; });
}

bool LiveGraph::drop_lost_outputs() {
  const auto lost = [](const SharedSlotData& d) { return d->slot_image.lost(); };
  // Outputs that pass an input on share its buffers: every node holding the lost buffer
  // goes, the one that made it included.
  std::set<NodeId> nodes;
  for (const SharedSlotData& d : slot_datas_) {
    if (lost(d)) nodes.insert(d->node_id);
  }
  const bool own_data = std::any_of(node_datas_.begin(), node_datas_.end(), lost) ||
                        std::any_of(input_datas_.begin(), input_datas_.end(), lost);
  // Embedded data and inputs are not made by a node of this graph, so nothing here can compute
  // them again: the engine skips the graph from now on and waiting readers give up.
  if (own_data) data_lost_ = true;
  // The ids were gathered first because this erases from the list searched above. A node loses all
  // its outputs, even if only one was lost.
  for (NodeId id : nodes) {
    remove_slot_datas(id);
    (void)set_state(id, NodeState::Dirty);
  }
  return own_data || !nodes.empty();
}

// Tries once without waiting for the lock, and on most failures asks for the node so that a later
// call can succeed. `InvalidNodeId` here also means a node that exists but is not `Clean`.
Result<std::vector<std::uint8_t>> LiveGraph::try_buffer_rgba_linear(const SharedLiveGraph& graph, NodeId node,
                                                                   SlotId slot) {
  Result<std::vector<std::uint8_t>> result = std::unexpected(CoreError::UnableToLock);
  if (auto guard = graph->try_write()) {
    const auto state = (*guard)->node_state(node);
    if (!state || *state != NodeState::Clean) {
      result = std::unexpected(CoreError::InvalidNodeId);
    } else {
      auto data = (*guard)->slot_data(node, slot);
      if (!data) return std::unexpected(data.error());
      result = (*data)->slot_image.to_u8_linear();
      // A failed conversion goes on to drop lost outputs. If this node's were lost it is now
      // `Dirty`, so the code below turns it into `Requested` and it is computed again.
      if (result) return result;
      (*guard)->drop_lost_outputs();
    }
  }
  // This one does wait. The first guard ended with its block, so the thread does not hold the lock
  // while asking for it.
  auto guard = graph->write();
  const auto it = guard->node_states_.find(node);
  if (it == guard->node_states_.end()) return std::unexpected(CoreError::InvalidNodeId);
  // A reader's request is no edit: nothing spreads and no change is recorded.
  if (it->second == NodeState::Dirty) guard->write_state(node, NodeState::Requested);
  // Still the first try's error, even when the request has been made.
  return result;
}

// Each pass checks under the read lock, raises the node under the write lock, then waits with
// neither held so that the engine can store results. The guard returned is the one the check was
// made under, so the node cannot change before the caller reads it.
Result<ReadGuard<LiveGraph>> LiveGraph::await_clean_read(const SharedLiveGraph& graph, NodeId node,
                                                         const std::atomic<bool>* give_up) {
  for (;;) {
    if (give_up != nullptr && give_up->load()) return std::unexpected(CoreError::Canceled);
    // A copy of the pointer, since the wait happens after the guard is gone.
    std::shared_ptr<Wakeup> state_wakeup;
    std::uint64_t seen = 0;
    {
      auto guard = graph->read();
      state_wakeup = guard->state_wakeup_;
      // Taken under the lock the engine stores results under: a result after this wakes us.
      if (state_wakeup) seen = state_wakeup->seen();
      const auto state = guard->node_state(node);
      if (!state) return std::unexpected(CoreError::InvalidNodeId);
      if (*state == NodeState::Clean) return guard;
      // Nobody else holds the graph (no processor has it), or its processor has stopped:
      // the node can never become clean.
      if (guard->processing_stopped() || guard->data_lost() || graph.use_count() == 1) {
        return std::unexpected(CoreError::NodeProcessing);
      }
    }
    {
      auto guard = graph->write();
      // Looked up afresh: between the two guards the node may have been removed, started or
      // finished.
      const auto it = guard->node_states_.find(node);
      if (it == guard->node_states_.end()) return std::unexpected(CoreError::InvalidNodeId);
      // A waiting reader is no edit: nothing spreads and no change is recorded.
      if (it->second == NodeState::Dirty || it->second == NodeState::Requested) {
        guard->write_state(node, NodeState::Prioritised);
        // Sent only when the state was raised, so later passes do not wake the engine again for
        // the same request.
        if (guard->engine_wakeup_) guard->engine_wakeup_->notify();
      }
    }
    if (state_wakeup) {
      state_wakeup->wait(seen, longest_wait);
    } else {
      // A graph without wakeups gets no signal, so it is polled.
      std::this_thread::sleep_for(longest_wait);
    }
  }
}

}  // namespace tavrel_core::live_graph
