#pragma once
// The engine's way into the private state of the processor and its graphs: the one place
// outside those classes that changes them. The engine, the nested-graph node and tests use it.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "process_pack.hpp"
#include "tavrel_core/live_graph.hpp"
#include "tavrel_core/texture_processor.hpp"
#include "wakeup.hpp"
#include "worker_threads.hpp"

namespace tavrel_core {

class EngineAccess {
 public:
  // Stores a node's state alone: `Dirty` does not spread and no change is recorded, unlike
  // `LiveGraph::set_state`. `InvalidNodeId` when the node has no state.
  static Result<void> write_state(LiveGraph& graph, NodeId id, NodeState state) {
    if (!graph.node_states_.contains(id)) return std::unexpected(CoreError::InvalidNodeId);
    graph.write_state(id, state);
    return {};
  }
  static void add_slot_data(LiveGraph& graph, SharedSlotData data) { graph.slot_datas_.push_back(std::move(data)); }
  static void add_warning(LiveGraph& graph, std::string text) { graph.warnings_.push_back(std::move(text)); }
  static std::vector<SharedSlotData>& input_datas(LiveGraph& graph) { return graph.input_datas_; }
  static priority::PriorityList& priorities(LiveGraph& graph) { return graph.priorities_; }

  static RwLock<std::vector<SharedLiveGraph>>& live_graphs(TextureProcessor& p) { return p.live_graphs_; }
  static const std::shared_ptr<std::atomic<bool>>& shutdown(const TextureProcessor& p) { return p.shutdown_; }
  static const std::shared_ptr<transient_buffer::SamplePool>& sample_pool(const TextureProcessor& p) {
    return p.sample_pool_;
  }
  // Runs `f` on the process pack under its lock.
  template <class F>
  static decltype(auto) with_process_pack(TextureProcessor& p, F&& f) {
    std::lock_guard lock(p.process_pack_mutex_);
    return std::forward<F>(f)(*p.process_pack_);
  }
  // A test's seam between the engine's check that a node's inputs are ready and the
  // worker's reading of them. Set it before the first graph is added.
  using WorkerHook = std::function<void(const SharedLiveGraph&, NodeId)>;
  static void set_before_worker_reads(TextureProcessor& p, WorkerHook hook) { p.before_worker_reads_ = std::move(hook); }
  static const WorkerHook& before_worker_reads(const TextureProcessor& p) { return p.before_worker_reads_; }
  // The engine's word that it has ended: registered graphs stop waiting.
  static void mark_processing_stopped(TextureProcessor& p) {
    p.processing_stopped_->store(true);
    p.state_wakeup_->notify();
  }
  static WorkerThreads& workers(TextureProcessor& p) { return *p.workers_; }
  static Wakeup& engine_wakeup(const TextureProcessor& p) { return *p.engine_wakeup_; }
  static Wakeup& state_wakeup(const TextureProcessor& p) { return *p.state_wakeup_; }
  static void set_wakeups(LiveGraph& graph, std::shared_ptr<Wakeup> engine, std::shared_ptr<Wakeup> state) {
    graph.engine_wakeup_ = std::move(engine);
    graph.state_wakeup_ = std::move(state);
  }
};

}  // namespace tavrel_core
