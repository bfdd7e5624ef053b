// The `Mix` kind on two 4096² gray channels, each operation; held against the copy limit.

#include "figures.hpp"
#include "fixtures.hpp"
#include "tavrel_core/node/mix.hpp"
#include "tavrel_core/node/process_shared.hpp"

namespace tavrel_benches {
namespace {

using tavrel_core::MixType;
using tavrel_core::NodeId;
using tavrel_core::NodeType;
using tavrel_core::SharedSlotData;

void BM_Mix(benchmark::State& state, MixType mix_type) {
  constexpr Size side{kernel_side, kernel_side};
  const NodeType kind = NodeType::Mix{mix_type};
  const NodeId id{1};
  const std::vector<SharedSlotData> inputs = {
      tavrel_core::node::process_shared::slot_data(gray_noise(side, 1), id, kind.input_slot_with_name("left")->slot_id),
      tavrel_core::node::process_shared::slot_data(gray_noise(side, 2), id,
                                                   kind.input_slot_with_name("right")->slot_id)};
  for (auto _ : state) {
    auto out = tavrel_core::node::mix::process(inputs, kind, mix_type, id);
    if (!out) {
      state.SkipWithError("mix failed");
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  // Two channels read, one written.
  report_bandwidth(state, static_cast<double>(side.pixel_count()) * 3 * sizeof(float), Ratio::AtLeast, 0.7);
}
BENCHMARK_CAPTURE(BM_Mix, Add, MixType::Add)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Mix, Subtract, MixType::Subtract)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Mix, Multiply, MixType::Multiply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Mix, Divide, MixType::Divide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Mix, Power, MixType::Power)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel_benches
