// The core's benchmarks, printed as one short table (see table_reporter.hpp). Google
// Benchmark's own flags apply: --benchmark_filter=Mix, --benchmark_out=results.json.

#include <benchmark/benchmark.h>

#include "table_reporter.hpp"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tavrel_benches::TableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
