/*
 * Turns a benchmark's figure, ratio and target into named counters and a label that the results
 * table reads. The short `report` passes an empty ratio to the full one, which then leaves out the
 * ratio and target counters. `report_bandwidth` first times a fresh parallel copy, then goes
 * through the same `report` with the kernel's bytes set against that copy.
 */
#include "figures.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace tavrel_benches {

namespace {

// The best of several copies on every core (the kernels use them all): the limit is what
// the memory gives when nothing is in the way.
double measure_copy() {
  const std::size_t count = std::size_t{kernel_side} * kernel_side;
  std::vector<float> source(count, 0.25f);
  std::vector<float> target(count, 0.0f);
  double best = 0;
  for (int i = 0; i < 9; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // Ranges of 65536 samples (256 KiB) or fewer are not split further, which keeps scheduling
    // cost small beside the copying.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, std::size_t{1} << 16),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                        std::memcpy(target.data() + r.begin(), source.data() + r.begin(), r.size() * sizeof(float));
                      });
    benchmark::ClobberMemory();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The factor 2 counts bytes read and bytes written: 134217728 per copy, so 10 ms gives about
    // 13.4 GB/s.
    best = std::max(best, 2.0 * static_cast<double>(count * sizeof(float)) / took.count());
  }
  return best;
}

double unit_scale(const std::string& unit) {
  if (unit == "GB/s") return 1e-9;
  if (unit == "MB/s" || unit == "MP/s") return 1e-6;
  return 1.0;
}

benchmark::Counter counter(double value, bool per_second) {
  // The rate flag multiplies the value by the iteration count and divides by the elapsed time, so
  // callers pass the amount for one iteration.
  return per_second ? benchmark::Counter(value, benchmark::Counter::kIsIterationInvariantRate)
                    : benchmark::Counter(value);
}

}  // namespace

double copy_bytes_per_second() { return measure_copy(); }

void report(benchmark::State& state, const Figure& figure) { report(state, figure, Ratio{}); }

void report(benchmark::State& state, const Figure& figure, const Ratio& ratio) {
  const double scale = figure.per_second ? unit_scale(figure.unit) : 1.0;
  state.counters["figure"] = counter(figure.value * scale, figure.per_second);
  if (!ratio.against.empty()) state.counters["ratio"] = counter(ratio.value, ratio.per_second);
  if (ratio.target == Ratio::AtLeast) state.counters["at_least"] = ratio.target_value;
  if (ratio.target == Ratio::AtMost) state.counters["at_most"] = ratio.target_value;
  // The table reads the units back from the label.
  state.SetLabel(figure.unit + "|" + ratio.against);
}

void report_bandwidth(benchmark::State& state, double bytes_per_iteration, Ratio::Target target, double target_value) {
  // Bytes over the copy's rate is the time the copy would need, and the rate flag divides that by
  // the iteration's time. For 0.2 GB at 20 GB/s that is 0.01 s; a 20 ms kernel scores 0.5.
  report(state, {bytes_per_iteration, "GB/s"},
         {bytes_per_iteration / copy_bytes_per_second(), "of copy", target, target_value, true});
}

}  // namespace tavrel_benches
