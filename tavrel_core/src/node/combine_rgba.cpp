#include "tavrel_core/node/combine_rgba.hpp"

#include <array>

#include "node/process_context.hpp"
#include "node/process_shared.hpp"

namespace tavrel_core::node::combine_rgba {

std::vector<SlotInfo> CombineRgba::input_slots() const { return process_shared::rgba_channel_slots(); }
std::vector<SlotInfo> CombineRgba::output_slots() const {
  return process_shared::single_slot("output", SlotType::Rgba);
}
std::string CombineRgba::label() const { return "CombineRgba"; }

Result<node_type::Outputs> CombineRgba::process(const node_type::ProcessContext& context) const {
  const Size size = context.inputs.empty() ? Size{1, 1} : context.inputs.front()->slot_image.size();
  auto filled = [&](float value) {
    return TransientBufferContainer::make_shared({size.width, size.height, Samples(size.pixel_count(), value)});
  };
  constexpr std::array<const char*, 4> names = {"red", "green", "blue", "alpha"};
  std::array<transient_buffer::SharedContainer, 4> channels;
  transient_buffer::SharedContainer zero;
  for (std::size_t c = 0; c < 4; ++c) {
    const SharedSlotData input = context.input(names[c]);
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
  return node_type::Outputs{process_shared::slot_data(SlotImage::Rgba{channels}, context.node_id(), SlotId{0})};
}

}  // namespace tavrel_core::node::combine_rgba
