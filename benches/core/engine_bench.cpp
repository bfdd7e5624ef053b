// The engine through its public surface: a texture processor with its threads, graphs
// registered with it, edits made under the graph's lock, and waits for `Clean`.

#include <chrono>

#include "figures.hpp"
#include "fixtures.hpp"
#include "node/process_shared.hpp"
#include "tavrel_core/live_graph.hpp"
#include "tavrel_core/texture_processor.hpp"

namespace tavrel_benches {
namespace {

using tavrel_core::LiveGraph;
using tavrel_core::Node;
using tavrel_core::NodeId;
using tavrel_core::NodeState;
using tavrel_core::NodeType;
using tavrel_core::SharedLiveGraph;
using tavrel_core::SlotId;
using tavrel_core::TextureProcessor;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

SlotId input_slot(const NodeType& kind, const char* name) { return kind.input_slot_with_name(name)->slot_id; }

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

bool await_clean(const SharedLiveGraph& graph, const std::vector<NodeId>& ids) {
  for (NodeId id : ids) {
    if (!LiveGraph::await_clean_read(graph, id)) return false;
  }
  return true;
}

// (a) Value → Mix Add → … → OutputGray at 1 × 1, `range(0)` nodes in all: from the edit of
// the value to the output `Clean`, per node; what the engine itself costs per step of a
// chain. The short chain shows the fixed cost of one engine pass.
void BM_EngineChain(benchmark::State& state) {
  const int node_count = static_cast<int>(state.range(0));
  Engine engine;
  const SharedLiveGraph graph = engine.new_graph();
  NodeId value;
  NodeId output;
  {
    auto g = graph->write();
    value = g->add_node(Node(NodeType::Value{0.5f}));
    NodeId previous = value;
    const NodeType mix = NodeType::Mix{tavrel_core::MixType::Add};
    for (int i = 0; i < node_count - 2; ++i) {
      const NodeId id = g->add_node(Node(mix));
      (void)g->connect(previous, id, SlotId{0}, input_slot(mix, "left"));
      previous = id;
    }
    const NodeType out = NodeType::OutputGray{"out"};
    output = g->add_node(Node(out));
    (void)g->connect(previous, output, SlotId{0}, input_slot(out, "input"));
  }
  (void)engine.processor->add_graph(graph);
  if (!await_clean(graph, {output})) {
    state.SkipWithError("the chain never became clean");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      auto g = graph->write();
      (*g->node_mut(value))->node_type.as<NodeType::Value>()->value += 1.0f;
    }
    if (!await_clean(graph, {output})) {
      state.SkipWithError("the chain never became clean");
      return;
    }
    const double seconds = since(start);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double ms_per_node = total * 1e3 / static_cast<double>(state.iterations()) / node_count;
  report(state, {ms_per_node, "ms/node", false}, {ms_per_node, "ms/node", Ratio::AtMost, 1.2});
}
BENCHMARK(BM_EngineChain)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// `count` Mix nodes, each mixing one shared 2048² embedded channel with itself.
struct Independent {
  Independent(const Engine& engine, int count, const SlotImage& image) : graph(engine.new_graph()) {
    auto g = graph->write();
    (void)g->add_node_data(std::make_shared<const tavrel_core::SlotData>(
                               tavrel_core::SlotData{image, NodeId{0}, SlotId{0}}),
                           0);
    const NodeId data = g->add_node(Node(NodeType::NodeData{0}));
    const NodeType mix = NodeType::Mix{tavrel_core::MixType::Multiply};
    for (int i = 0; i < count; ++i) {
      const NodeId id = g->add_node(Node(mix));
      (void)g->connect(data, id, SlotId{0}, input_slot(mix, "left"));
      (void)g->connect(data, id, SlotId{0}, input_slot(mix, "right"));
      mixes.push_back(id);
    }
  }

  // Seconds from marking every Mix `Dirty` at once to all of them `Clean`; negative when
  // they never get there.
  double run() const {
    const auto start = Clock::now();
    {
      auto g = graph->write();
      for (NodeId id : mixes) (void)g->set_state(id, NodeState::Dirty);
    }
    return await_clean(graph, mixes) ? since(start) : -1.0;
  }

  SharedLiveGraph graph;
  std::vector<NodeId> mixes;
};

// (b) 64 independent Mix nodes at 2048², all dirty at once, against 64 × one such node
// alone spread over the processors.
void BM_EngineIndependent64x2048(benchmark::State& state) {
  constexpr int count = 64;
  Engine engine;
  const SlotImage image = gray_noise({2048, 2048}, 5);
  const Independent one(engine, 1, image);
  const Independent many(engine, count, image);
  (void)engine.processor->add_graph(one.graph);
  (void)engine.processor->add_graph(many.graph);
  if (!await_clean(one.graph, one.mixes) || !await_clean(many.graph, many.mixes)) {
    state.SkipWithError("the graphs never became clean");
    return;
  }
  double single_total = 0;
  double wall_total = 0;
  for (auto _ : state) {
    double single = 0;
    for (int i = 0; i < 4; ++i) single += one.run();
    const double wall = many.run();
    if (single < 0 || wall < 0) {
      state.SkipWithError("the nodes never became clean");
      return;
    }
    state.SetIterationTime(wall);
    single_total += single / 4;
    wall_total += wall;
  }
  const double processors = static_cast<double>(tavrel_core::texture_processor::processor_count());
  const double ideal = count * single_total / processors;
  report(state, {single_total * 1e3 / static_cast<double>(state.iterations()), "ms/single", false},
         {wall_total / ideal, "of 64*single/cpus", Ratio::AtMost, 1.25});
}
BENCHMARK(BM_EngineIndependent64x2048)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace tavrel_benches
