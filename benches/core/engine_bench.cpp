// The engine through its public surface: a texture processor with its threads, graphs
// registered with it, edits made under the graph's lock, and waits for `Clean`.

#include <cstdint>
#include <vector>

#include "engine_fixture.hpp"
#include "figures.hpp"
#include "fixtures.hpp"
#include "multiply_chain.hpp"
#include "node/process_context.hpp"
#include "node/process_shared.hpp"
#include "peer.hpp"
#include "pooled_outputs.hpp"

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

// The same kernels without the engine: `count` Mix nodes computed back to back on this
// thread, node k (id `id`) on the inputs `inputs_of(id, k, kept)` gives, each output taken
// from a pool and kept until that node's next round, as the engine's storage keeps it. So the
// kernels meet memory as they do in the engine (outputs in all far beyond the processor's
// caches), and what an engine row's ratio to this shows is the engine's own cost. Seconds a
// round, the median of the rounds after the first (whose outputs are all new memory).
template <class InputsOf>
double kernels_alone(const NodeType& mix, int count, const InputsOf& inputs_of) {
  using tavrel_core::node::node_type::Outputs;
  const tavrel_core::node::node_type::Processor processor = pooled_processor();
  std::vector<Outputs> kept(static_cast<std::size_t>(count));
  std::vector<double> rounds;
  for (int round = 0; round < 6; ++round) {
    const auto start = Clock::now();
    for (std::size_t k = 0; k < kept.size(); ++k) {
      const Node node = Node::with_id(mix, NodeId{static_cast<std::uint32_t>(k + 1)});
      const std::vector<tavrel_core::SharedSlotData> inputs = inputs_of(node.node_id, k, kept);
      const tavrel_core::node::node_type::ProcessContext context{node, inputs, {}, {}, processor};
      auto out = mix.as<NodeType::Mix>()->process(context);
      if (!out) return -1.0;
      release(kept[k], processor);
      kept[k] = std::move(*out);
    }
    if (round > 0) rounds.push_back(since(start));
  }
  return median(rounds);
}

// The Mix's inputs `left` and `right` for node `id`.
std::vector<tavrel_core::SharedSlotData> mix_inputs(const NodeType& mix, NodeId id, const SlotImage& left,
                                                    const SlotImage& right) {
  using tavrel_core::node::process_shared::slot_data;
  return {slot_data(left, id, input_slot(mix, "left")), slot_data(right, id, input_slot(mix, "right"))};
}

// `count` Mix nodes, each mixing one shared 2048² embedded channel with itself.
struct Independent {
  static const NodeType& mix() {
    static const NodeType kind = NodeType::Mix{tavrel_core::MixType::Multiply};
    return kind;
  }

  Independent(const Engine& engine, int count, const SlotImage& image) : graph(engine.new_graph()) {
    auto g = graph->write();
    (void)g->add_node_data(
        std::make_shared<const tavrel_core::SlotData>(tavrel_core::SlotData{image, NodeId{0}, SlotId{0}}), 0);
    const NodeId data = g->add_node(Node(NodeType::NodeData{0}));
    for (int i = 0; i < count; ++i) {
      const NodeId id = g->add_node(Node(mix()));
      (void)g->connect(data, id, SlotId{0}, input_slot(mix(), "left"));
      (void)g->connect(data, id, SlotId{0}, input_slot(mix(), "right"));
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

// (b) 64 independent Mix nodes at 2048², all dirty at once, against the same 64 kernels run
// back to back without the engine: each node's kernel already uses every core, so what the
// engine can add is only its own cost, or take away by overlapping the nodes' gaps.
void BM_EngineIndependent64x2048(benchmark::State& state) {
  constexpr int count = 64;
  const SlotImage image = gray_noise({2048, 2048}, 5);
  const double alone = kernels_alone(Independent::mix(), count, [&](NodeId id, std::size_t, const auto&) {
    return mix_inputs(Independent::mix(), id, image, image);
  });
  Engine engine;
  const Independent many(engine, count, image);
  (void)engine.processor->add_graph(many.graph);
  if (alone < 0 || !await_clean(many.graph, many.mixes)) {
    state.SkipWithError("the nodes never became clean");
    return;
  }
  std::vector<double> walls;
  for (auto _ : state) {
    const double wall = many.run();
    if (wall < 0) {
      state.SkipWithError("the nodes never became clean");
      return;
    }
    state.SetIterationTime(wall);
    walls.push_back(wall);
  }
  report(state, {median(walls) * 1e3 / count, "ms/node", false},
         {median(walls) / alone, "of kernels alone", Ratio::AtMost, 1.25});
}
BENCHMARK(BM_EngineIndependent64x2048)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// (c) 50 Multiply nodes in a chain at 1024² RGBA, each mixing the one before it with the
// same embedded image, against the same 50 kernels run back to back without the engine.
void BM_EngineMultiplyChain50x1024(benchmark::State& state) {
  constexpr int count = MultiplyChain::count;
  const SlotImage image = rgba_noise(MultiplyChain::side, 9);
  const double alone = kernels_alone(MultiplyChain::mix(), count, [&](NodeId id, std::size_t k, const auto& kept) {
    return mix_inputs(MultiplyChain::mix(), id, k == 0 ? image : kept[k - 1][0]->slot_image, image);
  });

  Engine engine;
  const MultiplyChain chain(engine, image);
  (void)engine.processor->add_graph(chain.graph);
  if (alone < 0 || !await_clean(chain.graph, {chain.last})) {
    state.SkipWithError("the chain never became clean");
    return;
  }
  std::vector<double> runs;
  for (auto _ : state) {
    const auto start = Clock::now();
    (void)chain.graph->write()->set_state(chain.data, NodeState::Dirty);
    if (!await_clean(chain.graph, {chain.last})) {
      state.SkipWithError("the chain never became clean");
      return;
    }
    const double seconds = since(start);
    state.SetIterationTime(seconds);
    runs.push_back(seconds);
  }
  report(state, {median(runs) * 1e3 / count, "ms/node", false},
         {median(runs) / alone, "of kernels alone", Ratio::AtMost, 1.5});
}
BENCHMARK(BM_EngineMultiplyChain50x1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace tavrel_benches
