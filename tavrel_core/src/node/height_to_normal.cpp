#include "tavrel_core/node/height_to_normal.hpp"

#include "tavrel_core/node/process_shared.hpp"
#include "tavrel_core/shared/held_channels.hpp"

namespace tavrel_core::node::height_to_normal {

Result<std::vector<SharedSlotData>> process(const std::atomic<bool>& shutdown, std::span<const SharedSlotData> inputs,
                                            const Node& node) {
  const SharedSlotData input = process_shared::input_slot_data(inputs, node.node_type, "input");
  if (!input || input->slot_image.is_rgba()) return std::vector<SharedSlotData>{};

  const auto& channel = input->slot_image.gray()->channel;
  const Size size = channel->size;
  const std::size_t count = size.pixel_count();
  std::vector<TransientBuffer::Memory> out(3, TransientBuffer::Memory{size.width, size.height, {}});
  for (auto& c : out) c.samples.assign(count, 0.0f);
  auto stopped = [&] { return node.canceled() || shutdown.load(); };
  {
    auto held = shared::HeldChannels::read(std::span(&channel, 1));
    if (!held) return std::unexpected(held.error());
    normals((*held)[0].first(count), size, out[0].samples, out[1].samples, out[2].samples, stopped);
  }
  if (stopped()) return std::unexpected(CoreError::Canceled);
  auto image = SlotImage::from_rgb(std::move(out));
  if (!image) return std::unexpected(image.error());
  return std::vector{process_shared::slot_data(std::move(*image), node.node_id, SlotId{0})};
}

}  // namespace tavrel_core::node::height_to_normal
