#include "engine.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <set>
#include <utility>
#include <thread>

#include <fmt/core.h>

#include "engine_access.hpp"
#include "node/nested_graph.hpp"
#include "node/process_node.hpp"
#include "shared/parallel_rows.hpp"
#include "tavrel_core/node/node_type.hpp"
#include "tavrel_core/texture_processor.hpp"

namespace tavrel_core::engine {

using live_graph::LiveGraph;
using texture_processor::TextureProcessor;

namespace {

void print_line(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

bool is_candidate(NodeState state, bool auto_update) {
  if (state == NodeState::Requested || state == NodeState::Prioritised) return true;
  return auto_update && state == NodeState::Dirty;
}

// The node goes back to waiting for processing, whatever a running worker left it as:
// `set_state` spreads `Dirty` to its children, but would leave a running node
// `ProcessingDirty`, so the state is stored plainly after it.
void make_dirty(LiveGraph& graph, NodeId id) {
  (void)graph.set_state(id, NodeState::Dirty);
  (void)EngineAccess::write_state(graph, id, NodeState::Dirty);
}

std::vector<NodeId> unique_sorted(std::vector<NodeId> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Outputs of the node's parents that no child needs any more are dropped.
void drop_unneeded_parent_outputs(LiveGraph& graph, NodeId id) {
  for (NodeId parent : unique_sorted(graph.node_graph().parents(id))) {
    auto children = graph.node_graph().children(parent);
    const bool unneeded = !children || std::all_of(children->begin(), children->end(), [&](NodeId child) {
      auto state = graph.node_state(child);
      return state && (*state == NodeState::Clean || *state == NodeState::Processing);
    });
    if (unneeded) graph.remove_slot_datas(parent);
  }
}

void store_outputs(LiveGraph& graph, NodeId id, std::vector<SharedSlotData> outputs,
                   std::vector<std::string> warnings) {
  for (const auto& output : outputs) graph.add_buffer_queue()->add_slot_data(*output);
  graph.remove_slot_datas(id);
  for (auto& output : outputs) EngineAccess::add_slot_data(graph, std::move(output));
  if (!graph.keep_outputs) drop_unneeded_parent_outputs(graph, id);
  auto node = graph.node(id);
  if (!node) {
    graph.remove_slot_datas(id);
    return;
  }
  bool was_canceled = true;
  const bool canceled = node->cancel->compare_exchange_strong(was_canceled, false);
  // Anything but a plain `Processing` means the node changed while its worker ran.
  auto state = graph.node_state(id);
  if (canceled || !state || *state != NodeState::Processing) {
    graph.remove_slot_datas(id);
    make_dirty(graph, id);
    return;
  }
  (void)graph.set_state(id, NodeState::Clean);
  for (std::string& warning : warnings) EngineAccess::add_warning(graph, std::move(warning));
}

// The nodes whose worker has not reported yet. Such a node is not offered to the pack again:
// admitting it would clear the cancel flag its running worker's result is judged by.
using Running = std::set<std::pair<const live_graph::LiveGraphLock*, NodeId>>;

enum class Drain { Continue, Stop };

// Stores every finished result; Stop when one was an error that ends processing.
Drain drain_results(TextureProcessor& processor, channel::Channel<ProcessResult>::Receiver& results,
                    Running& running) {
  bool lost = false;
  while (auto message = results.try_recv()) {
    running.erase({message->live_graph.get(), message->node_id});
    auto graphs = EngineAccess::live_graphs(processor).read();
    const auto registered = std::find(graphs->begin(), graphs->end(), message->live_graph);
    if (registered == graphs->end()) continue;
    auto graph = (*registered)->write();
    const NodeId id = message->node_id;
    if (message->inputs_lost) {
      // Data we can make again, not the node's error.
      if (graph->node(id)) make_dirty(*graph, id);
      lost = true;
      continue;
    }
    if (!message->result) {
      const CoreError& error = message->result.error();
      if (error == CoreError::Canceled) {
        if (auto node = graph->node(id)) {
          make_dirty(*graph, id);
          node->cancel->store(false);
        }
        continue;
      }
      print_line(fmt::format("Error when processing '{}' node with id '{}': {}", message->node_type, id, error));
      return Drain::Stop;
    }
    store_outputs(*graph, id, std::move(*message->result), std::move(message->warnings));
  }
  // Lost samples can be shared by several graphs (embedded data, a nested graph's inputs):
  // each drops what it holds of them, so the graph that made them computes them again.
  if (lost) {
    auto graphs = EngineAccess::live_graphs(processor).read();
    for (const SharedLiveGraph& graph : *graphs) graph->write()->drop_lost_outputs();
  }
  return Drain::Continue;
}

void retire_graphs(TextureProcessor& processor) {
  auto graphs = EngineAccess::live_graphs(processor).write();
  for (auto i = graphs->size(); i-- > 0;) {
    if ((*graphs)[i].use_count() == 1) graphs->erase(graphs->begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Without kept outputs a parent's outputs go once its children have theirs. A parent that
// then loses its last child would stay `Clean` with nothing stored for its readers, for good:
// it is computed again.
void recompute_dropped_leaves(LiveGraph& graph) {
  if (graph.keep_outputs) return;
  std::set<NodeId> kept;
  for (const Edge& e : graph.node_graph().edges()) kept.insert(e.output_id);
  for (const SharedSlotData& d : graph.slot_datas()) kept.insert(d->node_id);
  std::vector<NodeId> dropped;
  for (const auto& [id, state] : graph.node_states()) {
    if (state != NodeState::Clean || kept.contains(id)) continue;
    const Node* node = graph.node_graph().node(id);
    if (node != nullptr && !node->node_type.output_slots().empty()) dropped.push_back(id);
  }
  for (NodeId id : dropped) (void)graph.set_state(id, NodeState::Dirty);
}

std::vector<process_pack::ProcessPackEntry> collect_candidates(TextureProcessor& processor, const Running& running) {
  std::vector<process_pack::ProcessPackEntry> candidates;
  auto graphs = EngineAccess::live_graphs(processor).read();
  for (const SharedLiveGraph& shared : *graphs) {
    auto graph = shared->write();
    if (graph->data_lost()) continue;
    recompute_dropped_leaves(*graph);
    std::vector<NodeId> wanted;
    for (const auto& [id, state] : graph->node_states()) {
      if (is_candidate(state, graph->auto_update)) wanted.push_back(id);
    }
    // One walk for all of them: in a chain every node shares its ancestors with the next.
    for (NodeId id : graph->processable_nodes(wanted)) {
      if (running.contains({shared.get(), id})) continue;
      if (auto node = graph->node(id)) candidates.push_back({node->priority, shared, id});
    }
    priority::update_priorities(EngineAccess::priorities(*graph), graph->node_graph());
  }
  return candidates;
}

// Starts the admitted node unless something changed since it was chosen: it must still be
// waiting, and every parent must be clean with its outputs stored.
std::optional<WorkerInput> prepare_worker(const std::shared_ptr<TextureProcessor>& processor,
                                          const process_pack::ProcessPackEntry& entry) {
  auto graph = entry.live_graph->write();
  const NodeId id = entry.node_id;
  auto state = graph->node_state(id);
  if (!state || !is_candidate(*state, true)) return std::nullopt;
  if (graph->processable_nodes(id) != std::vector<NodeId>{id}) return std::nullopt;

  std::vector<Edge> edges = graph->node_graph().input_edges(id);
  std::vector<SharedSlotData> inputs;
  for (const Edge& edge : edges) {
    auto input = graph->slot_data(edge.output_id, edge.output_slot);
    if (!input) {
      // The parent's outputs were dropped: compute it again, then this node.
      (void)graph->set_state(edge.output_id, NodeState::Dirty);
      make_dirty(*graph, id);
      return std::nullopt;
    }
    inputs.push_back(std::move(*input));
  }
  // Handing the node to a worker is no edit: nothing spreads and no change is recorded.
  (void)EngineAccess::write_state(*graph, id, NodeState::Processing);
  return WorkerInput{*graph->node(id), std::move(edges), std::move(inputs), graph->node_datas(),
                     graph->input_datas(), processor, entry.live_graph};
}

}  // namespace

void node_worker(WorkerInput input, ResultSender sender) {
  const NodeId id = input.node.node_id;
  const std::string node_type = fmt::format("{}", input.node.node_type);
  SharedLiveGraph live_graph = std::move(input.live_graph);
  Result<std::vector<SharedSlotData>> result = std::unexpected(CoreError::NodeProcessing);
  std::vector<std::string> warnings;
  // A failure inside a kind is the node's error, not the end of the program.
  node::node_type::Processor processor{
      EngineAccess::shutdown(*input.processor), {}, EngineAccess::sample_pool(*input.processor), {}};
  processor.warn = [&warnings](std::string text) { warnings.push_back(std::move(text)); };
  processor.process_graph = [&input, cancel = input.node.cancel](std::vector<SharedSlotData> inputs,
                                                                 const NodeGraph& nested, NodeId node_id) {
    return node::nested_graph::run(inputs, nested, node_id, input.processor, cancel);
  };
  if (const auto& hook = EngineAccess::before_worker_reads(*input.processor)) hook(live_graph, id);
  try {
    result = node::node_type::process_node(std::move(input.node), input.inputs, input.node_datas, input.input_datas,
                                           input.edges, processor);
  } catch (const std::exception& e) {
    print_line(e.what());
    result = std::unexpected(CoreError::NodeProcessing);
  } catch (...) {
    result = std::unexpected(CoreError::NodeProcessing);
  }
  const auto lost = [](const SharedSlotData& d) { return d->slot_image.lost(); };
  const bool inputs_lost = result ? std::any_of(result->begin(), result->end(), lost)
                                  : std::any_of(input.inputs.begin(), input.inputs.end(), lost);
  if (sender.send(
          ProcessResult{std::move(result), std::move(live_graph), id, node_type, inputs_lost, std::move(warnings)})) {
    print_line("SendError { .. }");
  }
}

void process_loop(std::shared_ptr<TextureProcessor> processor) {
  // Meanwhile the first node's kernel would otherwise wait for the pool's threads to start.
  shared::start_pool_threads();
  auto [sender, receiver] = channel::Channel<ProcessResult>::make();
  WorkerThreads& workers = EngineAccess::workers(*processor);
  Running running;
  Wakeup& wakeup = EngineAccess::engine_wakeup(*processor);
  for (;;) {
    // Whatever arrives from here on ends the wait at the end of this pass.
    const std::uint64_t seen = wakeup.seen();
    if (EngineAccess::shutdown(*processor)->load()) break;
    const Drain drained = drain_results(*processor, receiver, running);
    EngineAccess::state_wakeup(*processor).notify();
    if (drained == Drain::Stop) break;
    retire_graphs(*processor);
    auto candidates = collect_candidates(*processor, running);
    Result<std::vector<process_pack::ProcessPackEntry>> admitted;
    admitted = EngineAccess::with_process_pack(
        *processor, [&](process_pack::ProcessPack& pack) { return pack.update(std::move(candidates)); });
    if (!admitted) {
      print_line(fmt::format("Unexpected error: {}", admitted.error()));
      break;
    }
    for (const auto& entry : *admitted) {
      auto input = prepare_worker(processor, entry);
      if (!input) continue;
      running.insert({entry.live_graph.get(), entry.node_id});
      workers.start(
          [input = std::move(*input), sender = sender]() mutable { node_worker(std::move(input), std::move(sender)); });
    }
    workers.join_ended();
    wakeup.wait(seen, longest_wait);
  }
  // No more results are taken: late workers report their undelivered results. The workers
  // still running are the processor's to wait for (`stop`).
  EngineAccess::mark_processing_stopped(*processor);
  { auto gone = std::move(receiver); }
  { auto gone = std::move(sender); }
  processor.reset();
}

}  // namespace tavrel_core::engine
