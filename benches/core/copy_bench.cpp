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
BENCHMARK(BM_Copy)->Apply(kernel_options);

// The same copy into a new buffer, as every kernel makes its outputs: what fresh memory
// from the system (page faults, zeroed pages, unmapping) costs on top of the limit.
void BM_CopyToNewBuffer(benchmark::State& state) {
  const std::vector<float> source(std::size_t{kernel_side} * kernel_side, 0.25f);
  for (auto _ : state) {
    std::vector<float> target(source);
    benchmark::DoNotOptimize(target.data());
  }
  report_bandwidth(state, 2.0 * static_cast<double>(source.size() * sizeof(float)));
}
BENCHMARK(BM_CopyToNewBuffer)->Apply(kernel_options);

}  // namespace
}  // namespace tavrel_benches
