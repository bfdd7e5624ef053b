// First computations in a process of their own, as a user meets them on opening the
// editor: every buffer is new memory from the system, no pool holds anything yet and the
// threads of the parallel kernels have still to start.

#include <cstdio>

#include "figures.hpp"
#include "multiply_chain.hpp"
#include "peer.hpp"
#include "peer_tasks.hpp"

namespace tavrel_benches {
namespace {

// The 50-node Multiply chain computed first in a new process, against the same chain
// computed again after an edit in that process.
void BM_EngineMultiplyChainCold50x1024(benchmark::State& state) {
  std::vector<double> firsts;
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto times = run_self(cold_chain_flag, 2);
    if (!times || (*times)[0] <= 0 || (*times)[1] <= 0) {
      state.SkipWithError("the chain did not finish");
      return;
    }
    state.SetIterationTime((*times)[0]);
    firsts.push_back((*times)[0]);
    ratios.push_back((*times)[0] / (*times)[1]);
  }
  report(state, {median(firsts) * 1e3 / MultiplyChain::count, "ms/node", false},
         {median(ratios), "of repeated", Ratio::AtMost, 1.5});
}
BENCHMARK(BM_EngineMultiplyChainCold50x1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int cold_chain() {
  const SlotImage image = rgba_noise(MultiplyChain::side, 9);
  Engine engine;
  const MultiplyChain chain(engine, image);
  const auto start = Clock::now();
  (void)engine.processor->add_graph(chain.graph);
  if (!await_clean(chain.graph, {chain.last})) return 1;
  const double first = since(start);
  std::vector<double> repeated;
  for (int i = 0; i < 5; ++i) {
    const auto again = Clock::now();
    (void)chain.graph->write()->set_state(chain.data, NodeState::Dirty);
    if (!await_clean(chain.graph, {chain.last})) return 1;
    repeated.push_back(since(again));
  }
  std::printf("%.9f %.9f\n", first, median(repeated));
  return 0;
}

}  // namespace tavrel_benches
