// The engine through its public surface: a texture processor with its threads, graphs
// registered with it, edits made under the graph's lock, and waits for `Clean`.

#include <algorithm>

#include "engine_fixture.hpp"
#include "figures.hpp"
#include "fixtures.hpp"
#include "multiply_chain.hpp"
#include "node/process_context.hpp"
#include "node/process_shared.hpp"

namespace tavrel_benches {
namespace {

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
  report(state, {ms_per_node, "ms/node", false}, {ms_per_node, "ms/node", Ratio::AtMost, 0.1});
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


// (c) 50 Multiply nodes in a chain at 1024² RGBA, each mixing the one before it with the
// same embedded image, against the kernel's own time for one such node.
void BM_EngineMultiplyChain50x1024(benchmark::State& state) {
  constexpr int count = MultiplyChain::count;
  const SlotImage image = rgba_noise(MultiplyChain::side, 9);
  const NodeType& mix = MultiplyChain::mix();

  // The kernel alone: the best of a few runs of the node's processing on the same inputs.
  const Node alone = Node::with_id(mix, NodeId{1});
  const std::vector<tavrel_core::SharedSlotData> inputs = {
      tavrel_core::node::process_shared::slot_data(image, alone.node_id, input_slot(mix, "left")),
      tavrel_core::node::process_shared::slot_data(image, alone.node_id, input_slot(mix, "right"))};
  const tavrel_core::node::node_type::Processor kernel_processor;
  const tavrel_core::node::node_type::ProcessContext context{alone, inputs, {}, {}, kernel_processor};
  std::vector<double> kernel_runs;
  for (int i = 0; i < 9; ++i) {
    const auto start = Clock::now();
    auto out = mix.as<NodeType::Mix>()->process(context);
    kernel_runs.push_back(since(start));
    if (!out) {
      state.SkipWithError("mix failed");
      return;
    }
  }
  std::ranges::sort(kernel_runs);
  const double kernel = kernel_runs[kernel_runs.size() / 2];

  Engine engine;
  const MultiplyChain chain(engine, image);
  (void)engine.processor->add_graph(chain.graph);
  if (!await_clean(chain.graph, {chain.last})) {
    state.SkipWithError("the chain never became clean");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    (void)chain.graph->write()->set_state(chain.data, NodeState::Dirty);
    if (!await_clean(chain.graph, {chain.last})) {
      state.SkipWithError("the chain never became clean");
      return;
    }
    const double seconds = since(start);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double per_node = total / static_cast<double>(state.iterations()) / count;
  report(state, {per_node * 1e3, "ms/node", false}, {per_node / kernel, "of kernel alone", Ratio::AtMost, 1.5});
}
BENCHMARK(BM_EngineMultiplyChain50x1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace tavrel_benches
