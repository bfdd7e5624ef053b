/*
 * Computes three channels of normals from a gray height image and adds an alpha of 1. The input is
 * held just for the calculation, and a stop request is tested before the channels are joined into
 * an image.
 */
#include "tavrel_core/node/height_to_normal.hpp"

#include "node/normals.hpp"
#include "node/process_context.hpp"
#include "node/process_shared.hpp"
#include "shared/held_channels.hpp"

namespace tavrel_core::node::height_to_normal {

std::vector<SlotInfo> HeightToNormal::input_slots() const {
  return process_shared::single_slot("input", SlotType::Gray);
}
std::vector<SlotInfo> HeightToNormal::output_slots() const {
  return process_shared::single_slot("output", SlotType::Rgba);
}
std::string HeightToNormal::label() const { return "HeightToNormal"; }

Result<node_type::Outputs> HeightToNormal::process(const node_type::ProcessContext& context) const {
  const SharedSlotData input = context.input("input");
  // A missing or RGBA input gives no outputs rather than an error.
  if (!input || input->slot_image.is_rgba()) return node_type::Outputs{};

  const auto& channel = input->slot_image.gray()->channel;
  const Size size = channel->size;
  const std::size_t count = size.pixel_count();
  std::vector<TransientBuffer::Memory> out(4, TransientBuffer::Memory{size.width, size.height, {}});
  // Alpha gets its samples only after the stop test, so a cancelled run does not fill them.
  for (std::size_t c = 0; c < 3; ++c) out[c].samples = context.output_samples(count);
  auto stopped = [&] { return context.stopped(); };
  {
    auto held = shared::HeldChannels::read(std::span(&channel, 1));
    if (!held) return std::unexpected(held.error());
    normals((*held)[0].first(count), size, out[0].samples, out[1].samples, out[2].samples, stopped);
  }
  // The same test was passed to normals, so its samples may be incomplete once it reports a stop;
  // they are discarded here.
  if (stopped()) return std::unexpected(CoreError::Canceled);
  out[3].samples = context.filled_samples(count, 1.0f);
  auto image = SlotImage::from_rgba(std::move(out));
  if (!image) return std::unexpected(image.error());
  return node_type::Outputs{process_shared::slot_data(std::move(*image), context.node_id(), SlotId{0})};
}

}  // namespace tavrel_core::node::height_to_normal
