// The editor program itself on a display that does not wait for vsync (a private Xvfb): the
// CPU time of the whole process, every thread, over ten idle seconds with an empty graph and
// with 120 Value nodes placed on screen by real key presses, as a share of one core
// (scripts/lib/idle_cpu.sh). Targets: 5 % empty, 15 % with 120 nodes.

#include <benchmark/benchmark.h>

#include <string>

#include "../core/figures.hpp"
#include "shell/process.hpp"

namespace tavrel_benches {
namespace {

constexpr int kIdleSeconds = 10;

void BM_EditorIdleCpuOnXvfb(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  double share = 0;
  for (auto _ : state) {
    const auto run = shell::run_process(
        {"bash", TAVREL_IDLE_CPU_SCRIPT, TAVREL_EDITOR, std::to_string(nodes), std::to_string(kIdleSeconds)});
    if (!run || run->exit_code != 0 || !run->out.starts_with("cpu ")) {
      const std::string why = run ? run->out + run->err : run.error();
      state.SkipWithError(why.c_str());
      return;
    }
    share = std::stod(run->out.substr(4));
    state.SetIterationTime(kIdleSeconds);
  }
  report(state, {share * 1e3, "ms CPU/s", false},
         {share * 100, "% of one core", Ratio::AtMost, nodes == 0 ? 5.0 : 15.0});
}
BENCHMARK(BM_EditorIdleCpuOnXvfb)->Arg(0)->Arg(120)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tavrel_benches
