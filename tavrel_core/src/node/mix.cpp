/*
 * Combines two images sample by sample into one output that takes its size and its gray or RGBA
 * kind from the left image, or from the right one when left is missing. The missing side counts as
 * zeros, and the right image is converted to the left's kind before the channel buffers are read.
 * Output memory is then filled in parallel pieces and wrapped as a new image.
 */
#include "tavrel_core/node/mix.hpp"

#include "node/mix_samples.hpp"
#include "node/process_context.hpp"
#include "node/process_shared.hpp"
#include "shared/held_channels.hpp"
#include "shared/parallel_rows.hpp"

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
  // This case comes first because the code below takes the size and kind of a missing side from
  // the other one. The result is a single gray 0 pixel.
  if (!left_input && !right_input) {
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
  // Drops the left alpha, so the right colours start at index `colours`: for RGBA, 0 to 2 are left
  // and 3 to 5 are right; for gray, 0 is left and 1 is right.
  channels.resize(colours);
  const auto right_buffers = right->buffers();
  channels.insert(channels.end(), right_buffers.begin(), right_buffers.begin() + static_cast<std::ptrdiff_t>(colours));

  const Size size = left.size();
  const std::size_t count = size.pixel_count();
  std::vector<TransientBuffer::Memory> out(left.is_rgba() ? 4 : 1,
                                           TransientBuffer::Memory{size.width, size.height, {}});
  for (auto& channel : out) channel.samples = context.output_samples(count);
  {
    auto held = shared::HeldChannels::read(channels);
    if (!held) return std::unexpected(held.error());
    // The colours and the alpha of 1.0 in one loop, whose threads are the first to touch new
    // memory.
    shared::parallel_channel_pieces(out.size(), count, [&](std::size_t c, std::size_t first, std::size_t last) {
      float* samples = out[c].samples.data();
      // Only an RGBA output reaches c == 3. It must return before the lookups below, since colours
      // + c would be 6 in a list of six channels.
      if (c == colours) return std::fill(samples + first, samples + last, 1.0f);
      mix_samples(mix_type, (*held)[c].subspan(first, last - first), (*held)[colours + c].subspan(first, last - first),
                  std::span(samples + first, last - first));
    });
  }
  if (colours == 1) {
    return node_type::Outputs{process_shared::slot_data(
        SlotImage::Gray{TransientBufferContainer::make_shared(std::move(out[0]))}, node_id, SlotId{0})};
  }
  auto image = SlotImage::from_rgba(std::move(out));
  if (!image) return std::unexpected(image.error());
  return node_type::Outputs{process_shared::slot_data(std::move(*image), node_id, SlotId{0})};
}

}  // namespace tavrel_core::node::mix
