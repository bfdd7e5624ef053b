// The `Mix` kind on two 4096² gray channels, each operation, its outputs pooled as in the
// engine; held against the copy limit.

#include "figures.hpp"
#include "fixtures.hpp"
#include "node/process_context.hpp"
#include "node/process_shared.hpp"
#include "pooled_outputs.hpp"

namespace tavrel_benches {
namespace {

using tavrel_core::MixType;
using tavrel_core::NodeId;
using tavrel_core::NodeType;
using tavrel_core::SharedSlotData;

void BM_Mix(benchmark::State& state, MixType mix_type) {
  constexpr Size side{kernel_side, kernel_side};
  const NodeType::Mix mix{mix_type};
  const tavrel_core::Node node = tavrel_core::Node::with_id(mix, NodeId{1});
  const NodeType& kind = node.node_type;
  const NodeId id = node.node_id;
  const std::vector<SharedSlotData> inputs = {
      tavrel_core::node::process_shared::slot_data(gray_noise(side, 1), id, kind.input_slot_with_name("left")->slot_id),
      tavrel_core::node::process_shared::slot_data(gray_noise(side, 2), id,
                                                   kind.input_slot_with_name("right")->slot_id)};
  const tavrel_core::node::node_type::Processor processor = pooled_processor();
  const tavrel_core::node::node_type::ProcessContext context{node, inputs, {}, {}, processor};
  for (auto _ : state) {
    auto out = mix.process(context);
    if (!out) {
      state.SkipWithError("mix failed");
      break;
    }
    benchmark::DoNotOptimize(out);
    release(*out, processor);
  }
  // Two channels read, one written.
  // Power is bound by its arithmetic, the others by memory.
  report_bandwidth(state, static_cast<double>(side.pixel_count()) * 3 * sizeof(float), Ratio::AtLeast,
                   mix_type == MixType::Power ? 0.3 : 0.7);
}
BENCHMARK_CAPTURE(BM_Mix, Add, MixType::Add)->Apply(kernel_options);
BENCHMARK_CAPTURE(BM_Mix, Subtract, MixType::Subtract)->Apply(kernel_options);
BENCHMARK_CAPTURE(BM_Mix, Multiply, MixType::Multiply)->Apply(kernel_options);
BENCHMARK_CAPTURE(BM_Mix, Divide, MixType::Divide)->Apply(kernel_options);
BENCHMARK_CAPTURE(BM_Mix, Power, MixType::Power)->Apply(kernel_options);

}  // namespace
}  // namespace tavrel_benches
