// The `HeightToNormal` kind on a 4096² height map, its outputs pooled as in the engine;
// held against the copy limit.

#include "figures.hpp"
#include "fixtures.hpp"
#include "node/process_context.hpp"
#include "node/process_shared.hpp"
#include "pooled_outputs.hpp"

namespace tavrel_benches {
namespace {

void BM_HeightToNormal(benchmark::State& state) {
  constexpr Size side{kernel_side, kernel_side};
  const tavrel_core::Node node =
      tavrel_core::Node::with_id(tavrel_core::NodeType::HeightToNormal{}, tavrel_core::NodeId{1});
  const std::vector<tavrel_core::SharedSlotData> inputs = {tavrel_core::node::process_shared::slot_data(
      gray_noise(side, 1), node.node_id, node.node_type.input_slot_with_name("input")->slot_id)};
  const tavrel_core::node::node_type::Processor processor = pooled_processor();
  const tavrel_core::node::node_type::ProcessContext context{node, inputs, {}, {}, processor};
  const auto& kind = *node.node_type.as<tavrel_core::NodeType::HeightToNormal>();
  for (auto _ : state) {
    auto out = kind.process(context);
    if (!out || out->size() != 1) {
      state.SkipWithError("no normal map");
      break;
    }
    benchmark::DoNotOptimize(out);
    release(*out, processor);
  }
  // The height map read; red, green, blue and alpha written.
  report_bandwidth(state, static_cast<double>(side.pixel_count()) * 5 * sizeof(float), Ratio::AtLeast, 0.25);
}
BENCHMARK(BM_HeightToNormal)->Apply(kernel_options);

}  // namespace
}  // namespace tavrel_benches
