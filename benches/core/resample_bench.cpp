// Resizing one channel 4096² → 1024² and 1024² → 4096² with each filter.

#include "figures.hpp"
#include "fixtures.hpp"
#include "shared/resample.hpp"

namespace tavrel_benches {
namespace {

using tavrel_core::ResizeFilter;

void BM_Resize(benchmark::State& state, Size from, Size to, ResizeFilter filter) {
  // The source is made once, ahead of the loop, while each result is made and dropped inside the
  // timing.
  const std::vector<float> source = noise(from.pixel_count(), 3);
  for (auto _ : state) {
    auto out = tavrel_core::shared::resample(source, from, to, filter);
    if (!out) {
      state.SkipWithError("resample failed");
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  // The rate counts output pixels: 1,048,576 when shrinking and 16,777,216 when enlarging, so the
  // two directions can't be compared by it directly.
  report(state, {static_cast<double>(to.pixel_count()), "MP/s"});
}

constexpr Size large{4096, 4096};
constexpr Size small{1024, 1024};

// The filter's name serves as both the row's label and the enumerator, so Nearest registers
// 4096_to_1024/Nearest and 1024_to_4096/Nearest. The label is only ever turned into a string,
// which is why it may begin with a digit.
#define TAVREL_RESIZE(filter)                                                                        \
  BENCHMARK_CAPTURE(BM_Resize, 4096_to_1024/filter, large, small, ResizeFilter::filter)                 \
      ->Unit(benchmark::kMillisecond)                                                                \
      ->UseRealTime();                                                                               \
  BENCHMARK_CAPTURE(BM_Resize, 1024_to_4096/filter, small, large, ResizeFilter::filter)                 \
      ->Unit(benchmark::kMillisecond)                                                                \
      ->UseRealTime()

TAVREL_RESIZE(Nearest);
TAVREL_RESIZE(Triangle);
TAVREL_RESIZE(CatmullRom);
TAVREL_RESIZE(Gaussian);
TAVREL_RESIZE(Lanczos3);

}  // namespace
}  // namespace tavrel_benches
