// The memory limit the kernels are held against: a plain copy of one 4096² f32 channel.

#include <cstring>
#include <vector>

#include "figures.hpp"

namespace tavrel_benches {
namespace {

void BM_Copy(benchmark::State& state) {
  const std::size_t bytes = std::size_t{kernel_side} * kernel_side * sizeof(float);
  std::vector<char> source(bytes, 1);
  std::vector<char> target(bytes, 0);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::ClobberMemory();
  }
  report_bandwidth(state, 2.0 * static_cast<double>(bytes));
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel_benches
