/*
 * Combines two images sample by sample with the chosen mix type. The left image sets the size and
 * kind of the result: the right one is converted to gray or RGBA to match, and a missing side
 * becomes zeros shaped like the other. Colour channels are mixed one by one, and an RGBA result
 * gets an alpha of 1.
 */
#include "tavrel_core/node/mix.hpp"

#include "node/mix_samples.hpp"
#include "node/process_context.hpp"
#include "node/process_shared.hpp"
#include "shared/held_channels.hpp"

namespace tavrel_core::node::mix {

std::vector<SlotInfo> Mix::input_slots() const {
  return {{"left", SlotId{0}, SlotType::GrayOrRgba}, {"right", SlotId{1}, SlotType::GrayOrRgba}};
}
std::vector<SlotInfo> Mix::output_slots() const { return process_shared::single_slot("output", SlotType::GrayOrRgba); }
std::string Mix::label() const { return "Mix"; }

Result<node_type::Outputs> Mix::process(const node_type::ProcessContext& context) const {
  const NodeId node_id = context.node_id();
  const SharedSlotData left_input = context.input("left");
  const SharedSlotData right_input = context.input("right");
  if (!left_input && !right_input) {
    // With neither side connected the result is a single gray pixel of 0.
    return node_type::Outputs{process_shared::slot_data(SlotImage::from_value(1, 1, 0.0f, false), node_id, SlotId{0})};
  }
  auto filled_like = [](const SlotImage& other) {
    const Size s = other.size();
    return SlotImage::from_value(s.width, s.height, 0.0f, other.is_rgba());
  };
  const SlotImage left = left_input ? left_input->slot_image : filled_like(right_input->slot_image);
  // A side is filled only when it is missing: a filled image is a whole new buffer.
  Result<SlotImage> right = !right_input ? Result<SlotImage>(filled_like(left))
                            : left_input ? right_input->slot_image.as_kind(left.is_rgba())
                                         : Result<SlotImage>(right_input->slot_image);
  if (!right) return std::unexpected(right.error());

  // Red, green and blue (or gray) of both sides; the alphas take no part.
  const std::size_t colours = left.is_rgba() ? 3 : 1;
  std::vector<transient_buffer::SharedContainer> channels = left.buffers();
  // Cuts the left alpha off, so the right side's channels start exactly at index `colours`. For
  // RGBA the list is left 0 to 2, then right at 3 to 5; for gray it is left at 0 and right at 1.
  channels.resize(colours);
  const auto right_buffers = right->buffers();
  channels.insert(channels.end(), right_buffers.begin(), right_buffers.begin() + static_cast<std::ptrdiff_t>(colours));

  const Size size = left.size();
  std::vector<TransientBuffer::Memory> out(colours, TransientBuffer::Memory{size.width, size.height, {}});
  {
    // All channels are held together for the whole loop and released before the output image is
    // built.
    auto held = shared::HeldChannels::read(channels);
    if (!held) return std::unexpected(held.error());
    for (std::size_t c = 0; c < colours; ++c) {
      out[c].samples = context.output_samples(size.pixel_count());
      // Colour c pairs with index colours + c: for RGBA, channel 1 on the left meets index 4.
      mix_samples(mix_type, (*held)[c], (*held)[colours + c], out[c].samples);
    }
  }
  if (colours == 1) {
    return node_type::Outputs{process_shared::slot_data(
        SlotImage::Gray{TransientBufferContainer::make_shared(std::move(out[0]))}, node_id, SlotId{0})};
  }
  // Added last because from_rgba receives the channels in order, with alpha as the fourth.
  out.push_back({size.width, size.height, context.filled_samples(size.pixel_count(), 1.0f)});
  auto image = SlotImage::from_rgba(std::move(out));
  if (!image) return std::unexpected(image.error());
  return node_type::Outputs{process_shared::slot_data(std::move(*image), node_id, SlotId{0})};
}

}  // namespace tavrel_core::node::mix
