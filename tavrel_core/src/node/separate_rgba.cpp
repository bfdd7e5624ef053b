#include "tavrel_core/node/separate_rgba.hpp"

#include "tavrel_core/node/process_shared.hpp"

namespace tavrel_core::node::separate_rgba {

std::vector<SharedSlotData> process(std::span<const SharedSlotData> inputs, NodeId node_id) {
  const SlotImage::Rgba* rgba = inputs.empty() ? nullptr : inputs.front()->slot_image.rgba();
  std::vector<SharedSlotData> outputs;
  for (std::uint32_t c = 0; c < 4; ++c) {
    auto channel = rgba ? rgba->channels[c] : process_shared::value_buffer(0.0f);
    outputs.push_back(process_shared::slot_data(SlotImage::Gray{std::move(channel)}, node_id, SlotId{c}));
  }
  return outputs;
}

}  // namespace tavrel_core::node::separate_rgba
