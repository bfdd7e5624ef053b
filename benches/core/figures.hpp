#pragma once
// What a benchmark reports beside its time, for the table: its figure in its own unit and,
// where it has one, its ratio to a baseline measured in the same run and the target for it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace tavrel_benches {

// The channel side of the kernel benchmarks.
inline constexpr std::uint32_t kernel_side = 4096;
// A kernel benchmark's settings: milliseconds, wall time, and a warm-up before it is timed,
// since the first runs get memory the system has never handed out, which on some machines
// costs more than the kernel itself.
inline void kernel_options(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.2);
}

// Bytes per second (read plus written) of a copy on all cores of one kernel_side² f32 channel
// into a buffer already in memory: the memory limit the kernels are held against. Measured anew
// at each call, so that a kernel is held against the machine as it was just then (other
// work on a shared machine comes and goes).
double copy_bytes_per_second();

struct Figure {
  // Per iteration when `per_second` (bytes for "GB/s" and "MB/s", pixels for "MP/s"),
  // else the figure itself.
  double value = 0;
  std::string unit;
  bool per_second = true;
};

struct Ratio {
  enum Target { None, AtLeast, AtMost };
  double value = 0;
  // What the figure is divided by, for the table: "of copy", "of plain file".
  std::string against;
  Target target = None;
  double target_value = 0;
  // `value` is per iteration and becomes a rate like the figure.
  bool per_second = false;
};

void report(benchmark::State& state, const Figure& figure);
void report(benchmark::State& state, const Figure& figure, const Ratio& ratio);

// A kernel's bytes read plus written per iteration: GB/s and the share of the copy baseline.
void report_bandwidth(benchmark::State& state, double bytes_per_iteration, Ratio::Target target = Ratio::None,
                      double target_value = 0);

}  // namespace tavrel_benches
