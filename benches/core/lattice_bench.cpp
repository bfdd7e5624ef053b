// The live graph's bookkeeping on a diamond lattice of 1 × 1 Mix nodes: node (i, j) of a
// side × side grid takes (i - 1, j) on "left" and (i, j - 1) on "right", so the top node
// reaches the bottom one along very many paths. Marking the top `Dirty` and finding what
// is processable for the bottom node must cost the same per node whatever the side.

#include <algorithm>
#include <chrono>

#include "engine_access.hpp"
#include "figures.hpp"
#include "tavrel_core/live_graph.hpp"

namespace tavrel_benches {
namespace {

using tavrel_core::LiveGraph;
using tavrel_core::Node;
using tavrel_core::NodeId;
using tavrel_core::NodeState;
using tavrel_core::NodeType;
using Clock = std::chrono::steady_clock;

constexpr int reference_side = 8;

struct Lattice {
  explicit Lattice(int side) : graph(std::make_shared<tavrel_core::TransientBufferQueue>()) {
    const NodeType mix = NodeType::Mix{};
    const auto left = mix.input_slot_with_name("left")->slot_id;
    const auto right = mix.input_slot_with_name("right")->slot_id;
    std::vector<NodeId> ids;
    for (int i = 0; i < side * side; ++i) ids.push_back(graph.add_node(Node(mix)));
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) {
        const NodeId id = ids[static_cast<std::size_t>(i * side + j)];
        if (i > 0) (void)graph.connect(ids[static_cast<std::size_t>((i - 1) * side + j)], id, {0}, left);
        if (j > 0) (void)graph.connect(ids[static_cast<std::size_t>(i * side + j - 1)], id, {0}, right);
      }
    }
    top = ids.front();
    bottom = ids.back();
    node_count = ids.size();
  }

  void set_all(NodeState state) {
    for (const auto& [id, s] : std::map(graph.node_states())) (void)tavrel_core::EngineAccess::write_state(graph, id, state);
  }

  LiveGraph graph;
  NodeId top;
  NodeId bottom;
  std::size_t node_count = 0;
};

enum class Operation { MarkDirty, FindProcessable };

void prepare(Lattice& lattice, Operation operation) {
  lattice.set_all(operation == Operation::MarkDirty ? NodeState::Clean : NodeState::Dirty);
}

// Seconds of one operation; false when its outcome is wrong.
bool run(Lattice& lattice, Operation operation, double& seconds) {
  const auto start = Clock::now();
  bool ok = true;
  if (operation == Operation::MarkDirty) {
    ok = lattice.graph.set_state(lattice.top, NodeState::Dirty).has_value();
  } else {
    const auto found = lattice.graph.processable_nodes(lattice.bottom);
    ok = found.size() == 1 && found.front() == lattice.top;
  }
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (operation == Operation::MarkDirty) ok = ok && *lattice.graph.node_state(lattice.bottom) == NodeState::Dirty;
  return ok;
}

// Seconds per node on the small lattice, the median of many runs.
double reference_per_node(Operation operation) {
  Lattice lattice(reference_side);
  std::vector<double> times;
  for (int i = 0; i < 101; ++i) {
    prepare(lattice, operation);
    double seconds = 0;
    run(lattice, operation, seconds);
    times.push_back(seconds);
  }
  std::nth_element(times.begin(), times.begin() + 50, times.end());
  return times[50] / static_cast<double>(lattice.node_count);
}

void lattice(benchmark::State& state, Operation operation) {
  Lattice lattice(static_cast<int>(state.range(0)));
  const double reference = reference_per_node(operation);
  double total = 0;
  for (auto _ : state) {
    prepare(lattice, operation);
    double seconds = 0;
    if (!run(lattice, operation, seconds)) {
      state.SkipWithError("wrong outcome");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double per_node = total / static_cast<double>(state.iterations()) / static_cast<double>(lattice.node_count);
  // Ordered maps and sets allow a log factor; a walk over every edge per node would make the
  // ratio the node-count ratio itself (16 at side 32).
  report(state, {per_node * 1e6, "us/node", false},
         {per_node / reference, "of 8-side per node", Ratio::AtMost, 3.0});
}

void BM_LatticeMarkDirty(benchmark::State& state) { lattice(state, Operation::MarkDirty); }
BENCHMARK(BM_LatticeMarkDirty)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_LatticeProcessable(benchmark::State& state) { lattice(state, Operation::FindProcessable); }
BENCHMARK(BM_LatticeProcessable)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
}  // namespace tavrel_benches
