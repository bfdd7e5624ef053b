/*
 * Splits an RGBA image into four gray outputs, one per channel, without running a loop over
 * pixels.
 */
#include "tavrel_core/node/separate_rgba.hpp"

#include "node/process_context.hpp"
#include "node/process_shared.hpp"

namespace tavrel_core::node::separate_rgba {

std::vector<SlotInfo> SeparateRgba::input_slots() const { return process_shared::single_slot("input", SlotType::Rgba); }
std::vector<SlotInfo> SeparateRgba::output_slots() const { return process_shared::rgba_channel_slots(); }
std::string SeparateRgba::label() const { return "SeparateRgba"; }

Result<node_type::Outputs> SeparateRgba::process(const node_type::ProcessContext& context) const {
  // Null without an input or when `rgba()` gives null; all four outputs are then 1 × 1 zeros,
  // alpha included.
  const SlotImage::Rgba* rgba = context.inputs.empty() ? nullptr : context.inputs.front()->slot_image.rgba();
  node_type::Outputs outputs;
  for (std::uint32_t c = 0; c < 4; ++c) {
    auto channel = rgba ? rgba->channels[c] : process_shared::value_buffer(0.0f);
    outputs.push_back(process_shared::slot_data(SlotImage::Gray{std::move(channel)}, context.node_id(), SlotId{c}));
  }
  return outputs;
}

}  // namespace tavrel_core::node::separate_rgba
