#pragma once
// A texture processor of the benchmarks' own, and waits for nodes to become `Clean`.

#include <chrono>
#include <memory>
#include <vector>

#include "fixtures.hpp"
#include "tavrel_core/live_graph.hpp"
#include "tavrel_core/texture_processor.hpp"

namespace tavrel_benches {

using tavrel_core::LiveGraph;
using tavrel_core::Node;
using tavrel_core::NodeId;
using tavrel_core::NodeState;
using tavrel_core::NodeType;
using tavrel_core::SharedLiveGraph;
using tavrel_core::SlotId;
using tavrel_core::TextureProcessor;
using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

inline SlotId input_slot(const NodeType& kind, const char* name) { return kind.input_slot_with_name(name)->slot_id; }

// A processor on a folder of its own, with room for every output in memory: what is
// measured is processing, not the disk cache.
struct Engine {
  TempFolder folder;
  std::shared_ptr<TextureProcessor> processor =
      TextureProcessor::create(std::make_shared<const std::uint64_t>(std::uint64_t{8} << 30), folder.path());

  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine() { processor->stop(); }

  SharedLiveGraph new_graph() const {
    SharedLiveGraph graph = LiveGraph::make_shared(processor->add_buffer_queue());
    auto g = graph->write();
    g->auto_update = true;
    g->keep_outputs = true;
    return graph;
  }
};

inline bool await_clean(const SharedLiveGraph& graph, const std::vector<NodeId>& ids) {
  for (NodeId id : ids) {
    if (!LiveGraph::await_clean_read(graph, id)) return false;
  }
  return true;
}

}  // namespace tavrel_benches
