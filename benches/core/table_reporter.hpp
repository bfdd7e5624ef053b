#pragma once
// Prints each benchmark as one row of a short table: time per iteration, the figure, the
// ratio to its baseline and whether its target is met. Rows come out grouped (the copy
// baseline first) once every benchmark has run; progress goes to standard error meanwhile.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace tavrel_benches {

class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Row {
    std::size_t group;
    std::string text;
  };
  std::vector<Row> rows_;
  int met_ = 0;
  int missed_ = 0;
};

}  // namespace tavrel_benches
