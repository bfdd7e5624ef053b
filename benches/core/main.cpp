// The core's benchmarks, printed as one short table (see table_reporter.hpp). Google
// Benchmark's own flags apply: --benchmark_filter=Mix, --benchmark_out=results.json.

#include <benchmark/benchmark.h>

#include <cstring>

#include "peer_tasks.hpp"
#include "table_reporter.hpp"

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], tavrel_benches::peak_of_multiply_flag) == 0) {
    return tavrel_benches::peak_of_multiply(argv[2], argv[3], argv[4]);
  }
  if (argc == 2 && std::strcmp(argv[1], tavrel_benches::cold_chain_flag) == 0) return tavrel_benches::cold_chain();
  if (argc == 3 && std::strcmp(argv[1], tavrel_benches::decode_file_flag) == 0) {
    return tavrel_benches::decode_file(argv[2]);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tavrel_benches::TableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
