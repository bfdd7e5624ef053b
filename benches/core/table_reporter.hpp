#pragma once
// Prints each benchmark as one row of a short table: time per iteration, the figure, the
// ratio to its baseline and whether its target is met.

#include <benchmark/benchmark.h>

namespace tavrel_benches {

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  int met_ = 0;
  int missed_ = 0;
};

}  // namespace tavrel_benches
