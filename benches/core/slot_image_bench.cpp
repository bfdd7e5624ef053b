// The slot-image conversions on 4096² RGBA: to 8-bit bytes, to linear 8-bit bytes, to gray.

#include "figures.hpp"
#include "fixtures.hpp"

namespace tavrel_benches {
namespace {

constexpr Size side{kernel_side, kernel_side};
const double pixels = static_cast<double>(side.pixel_count());

void BM_ToU8Rgba(benchmark::State& state) {
  const SlotImage image = rgba_noise(side, 1);
  for (auto _ : state) {
    auto bytes = image.to_u8();
    benchmark::DoNotOptimize(bytes);
  }
  report_bandwidth(state, pixels * (4 * 4 + 4), Ratio::AtLeast, 0.5);
}
BENCHMARK(BM_ToU8Rgba)->Apply(kernel_options);

void BM_ToU8LinearRgba(benchmark::State& state) {
  const SlotImage image = rgba_noise(side, 1);
  for (auto _ : state) {
    auto bytes = image.to_u8_linear();
    benchmark::DoNotOptimize(bytes);
  }
  report_bandwidth(state, pixels * (4 * 4 + 4));
}
BENCHMARK(BM_ToU8LinearRgba)->Apply(kernel_options);

// Red, green and blue read, one gray channel written.
void BM_AsKindRgbaToGray(benchmark::State& state) {
  const SlotImage image = rgba_noise(side, 1);
  for (auto _ : state) {
    auto gray = image.as_kind(false);
    benchmark::DoNotOptimize(gray);
  }
  report_bandwidth(state, pixels * (3 * 4 + 4));
}
BENCHMARK(BM_AsKindRgbaToGray)->Apply(kernel_options);

}  // namespace
}  // namespace tavrel_benches
