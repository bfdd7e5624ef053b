#include "tavrel_core/node/combine_rgba.hpp"

#include <array>

#include "tavrel_core/node/process_shared.hpp"

namespace tavrel_core::node::combine_rgba {

std::vector<SharedSlotData> process(std::span<const SharedSlotData> inputs, const NodeType& kind,
                                   NodeId node_id) {
  const Size size = inputs.empty() ? Size{1, 1} : inputs.front()->slot_image.size();
  auto filled = [&](float value) {
    return TransientBufferContainer::make_shared({size.width, size.height, std::vector<float>(size.pixel_count(), value)});
  };
  constexpr std::array<const char*, 4> names = {"red", "green", "blue", "alpha"};
  std::array<transient_buffer::SharedContainer, 4> channels;
  transient_buffer::SharedContainer zero;
  for (std::size_t c = 0; c < 4; ++c) {
    const SharedSlotData input = process_shared::input_slot_data(inputs, kind, names[c]);
    if (input) {
      // An RGBA image can arrive from a `Mix` of RGBA images, a wiring the slot types
      // allow: the slot takes that image's channel of its own colour rather than failing,
      // which would stop all processing.
      const SlotImage::Rgba* rgba = input->slot_image.rgba();
      channels[c] = rgba ? rgba->channels[c] : input->slot_image.gray()->channel;
    } else if (c == 3) {
      channels[c] = filled(1.0f);
    } else {
      if (!zero) zero = filled(0.0f);
      channels[c] = zero;
    }
  }
  return std::vector{process_shared::slot_data(SlotImage::Rgba{channels}, node_id, SlotId{0})};
}

}  // namespace tavrel_core::node::combine_rgba
