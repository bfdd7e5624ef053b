#pragma once
// A node graph that is being processed: per-node states, the stored outputs, embedded data,
// a nested graph's inputs, the set of changed nodes and the priority records. Always shared
// behind its read-write lock (`SharedLiveGraph`); the holders' count is a signal to the engine.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/node/node.hpp"
#include "tavrel_core/node_graph.hpp"
#include "tavrel_core/priority.hpp"
#include "tavrel_core/rw_lock.hpp"
#include "tavrel_core/slot_image.hpp"
#include "tavrel_core/transient_buffer.hpp"

namespace tavrel_core {
class EngineAccess;
class Wakeup;
}

namespace tavrel_core::live_graph {

enum class NodeState : std::uint8_t {
  Clean = 0,            // the stored outputs are up to date
  Dirty = 1,            // must be processed again
  Requested = 2,        // a reader asked for its pixels while it was not up to date
  Prioritised = 3,      // a reader is waiting for it
  Processing = 4,       // a worker is computing it
  ProcessingDirty = 5,  // changed while a worker computes it: that result is stale
};
std::string debug_text(NodeState state);

class LiveGraph;
using LiveGraphLock = RwLock<LiveGraph>;
using SharedLiveGraph = std::shared_ptr<LiveGraphLock>;

class LiveGraph {
 public:
  explicit LiveGraph(std::shared_ptr<TransientBufferQueue> add_buffer_queue);
  static SharedLiveGraph make_shared(std::shared_ptr<TransientBufferQueue> add_buffer_queue);

  // Set by the owner before registering the graph. `auto_update`: the engine processes
  // `Dirty` nodes unasked. `keep_outputs`: outputs no child needs any more are kept.
  bool auto_update = false;
  bool keep_outputs = false;

  // Reading.
  Result<void> has_node(NodeId id) const;
  // A copy sharing the node's priority record and cancel flag.
  Result<Node> node(NodeId id) const;
  Result<NodeState> node_state(NodeId id) const;
  Result<SharedSlotData> slot_data(NodeId node, SlotId slot) const;
  Result<Size> slot_size(NodeId node, SlotId slot) const;
  // The stored output as 8-bit RGBA, whatever the node's state.
  Result<std::vector<std::uint8_t>> buffer_rgba(NodeId node, SlotId slot) const;
  std::vector<SharedSlotData> node_slot_datas(NodeId id) const;
  std::vector<NodeId> output_ids() const;
  Result<void> can_connect(NodeId output_node, NodeId input_node, SlotId output_slot, SlotId input_slot) const;
  // Whether `connect` would accept the edge (slot types and cycles included); changes nothing.
  Result<void> check_connect(NodeId output_node, NodeId input_node, SlotId output_slot, SlotId input_slot) const;
  // The nodes the engine can start now on behalf of this one, ascending.
  std::vector<NodeId> processable_nodes(NodeId id) const;
  // The union of `processable_nodes` of every id, ascending; an ancestor shared by several
  // of them is looked at once.
  std::vector<NodeId> processable_nodes(std::span<const NodeId> ids) const;

  // Changing.
  NodeId new_id();
  // Adds under the next free id (the node's own is ignored); the node starts `Dirty`.
  NodeId add_node(Node node);
  // Adds under the node's own id; `InvalidNodeId` when it is taken.
  Result<void> add_node_with_id(Node node);
  // Removes the node and its edges; returns the edges. Its former children keep their states.
  Result<std::vector<Edge>> remove_node(NodeId id);
  // Connects (replacing an edge in an occupied input slot); the input node and everything
  // below it become `Dirty`.
  Result<Edge> connect(NodeId output_node, NodeId input_node, SlotId output_slot, SlotId input_slot);
  // The input node and everything below it become `Dirty` and lose their stored outputs.
  Result<Edge> remove_edge(const Edge& edge);
  // `Dirty` spreads to every descendant; a running node becomes `ProcessingDirty`.
  Result<void> set_state(NodeId id, NodeState state);
  // Marks the node `Dirty`, then hands it out for changing its settings.
  Result<Node*> node_mut(NodeId id);
  // Renames an output node; returns the previous name.
  Result<std::string> set_name(NodeId id, std::string name);
  // Registers embedded data under `id` (the id a `NodeData` node names); `InvalidSlotId`
  // when the id is taken.
  Result<std::uint32_t> add_node_data(const SharedSlotData& data, std::uint32_t id);
  // Replaces the whole graph: every node `Dirty`, no stored outputs.
  void set_node_graph(NodeGraph graph);
  // The ids whose state or wiring changed since the last call, ascending.
  std::vector<NodeId> take_changed_ids();
  // What the nodes stored since the last call had to say about their result (an image file
  // that could not be read and shows as the placeholder), in the order they were stored.
  std::vector<std::string> take_warnings();

  // Taking the lock themselves: call them without holding it.
  //
  // The output's 8-bit RGBA with the sRGB decoding curve, only when the node is `Clean`; a
  // `Dirty` node is marked `Requested` instead. `UnableToLock` when the lock is busy. An
  // output whose samples are lost is computed again (the read fails; ask again later).
  static Result<std::vector<std::uint8_t>> try_buffer_rgba_linear(const SharedLiveGraph& graph, NodeId node,
                                                                  SlotId slot);
  // Waits until the node is `Clean` and returns the read lock, held. `InvalidNodeId` when the
  // node is gone; `NodeProcessing` once nothing can process the graph any more (its
  // processor has stopped, or its own data was lost).
  // `Canceled` as soon as `give_up` is set.
  static Result<ReadGuard<LiveGraph>> await_clean_read(const SharedLiveGraph& graph, NodeId node,
                                                       const std::atomic<bool>* give_up = nullptr);

  // The processor's signal that processing has stopped for good (its shutdown flag).
  void set_stop_signal(std::shared_ptr<const std::atomic<bool>> stopped) { stop_signal_ = std::move(stopped); }
  bool processing_stopped() const { return stop_signal_ && stop_signal_->load(); }

  // The fields, read-only. The engine changes them through `EngineAccess`.
  const NodeGraph& node_graph() const { return node_graph_; }
  const std::deque<SharedSlotData>& slot_datas() const { return slot_datas_; }
  const std::vector<SharedSlotData>& node_datas() const { return node_datas_; }
  const std::vector<SharedSlotData>& input_datas() const { return input_datas_; }
  const std::map<NodeId, NodeState>& node_states() const { return node_states_; }
  const priority::PriorityList& priorities() const { return priorities_; }
  const std::shared_ptr<TransientBufferQueue>& add_buffer_queue() const { return add_buffer_queue_; }
  // Removes every stored output of the node.
  void remove_slot_datas(NodeId id);

  // Stored outputs whose samples are lost (their cache file removed or damaged) are dropped
  // and their nodes set `Dirty`, to be computed again. Embedded data or a nested graph's
  // inputs cannot be made again here: when they are lost the graph is given up
  // (`data_lost`). Returns whether anything was lost.
  bool drop_lost_outputs();
  // The graph's embedded data or nested inputs were lost: it is processed no further.
  bool data_lost() const { return data_lost_; }

 private:
  friend class tavrel_core::EngineAccess;

  // The one write of a node's state (adding the entry when the node has none). It neither
  // spreads `Dirty` nor records a change: the callers that need either do it themselves.
  void write_state(NodeId id, NodeState state) { node_states_[id] = state; }
  void added(NodeId id, const std::shared_ptr<Priority>& priority);
  using ChildLists = std::unordered_map<NodeId, std::vector<NodeId>>;
  Result<void> set_state_visiting(NodeId id, NodeState state, const ChildLists& children, std::set<NodeId>& visited);

  NodeGraph node_graph_;
  std::deque<SharedSlotData> slot_datas_;
  std::vector<SharedSlotData> node_datas_;
  std::vector<SharedSlotData> input_datas_;
  std::map<NodeId, NodeState> node_states_;
  std::set<NodeId> changed_;
  std::vector<std::string> warnings_;
  priority::PriorityList priorities_;
  std::shared_ptr<TransientBufferQueue> add_buffer_queue_;
  std::shared_ptr<const std::atomic<bool>> stop_signal_;
  // The processor's: `engine` told of a reader's request, `state` telling of results.
  std::shared_ptr<Wakeup> engine_wakeup_;
  std::shared_ptr<Wakeup> state_wakeup_;
  bool data_lost_ = false;
};

}  // namespace tavrel_core::live_graph

namespace tavrel_core {
using live_graph::LiveGraph;
using live_graph::LiveGraphLock;
using live_graph::NodeState;
using live_graph::SharedLiveGraph;
}
