/*
 * Loads the picture at the node's path into a single output and takes no inputs. A failed read
 * does not fail the node: the error goes to the warning callback, if one is set, and an opaque
 * placeholder is output.
 */
#include "tavrel_core/node/image.hpp"

#include <fmt/format.h>

#include "node/process_context.hpp"
#include "node/process_shared.hpp"
#include "shared/read_image.hpp"

namespace tavrel_core::node::image {

std::vector<SlotInfo> Image::input_slots() const { return {}; }
std::vector<SlotInfo> Image::output_slots() const { return process_shared::single_slot("output", SlotType::Rgba); }
std::string Image::label() const { return "Image"; }

Result<node_type::Outputs> Image::process(const node_type::ProcessContext& context) const {
  using process_shared::value_buffer;
  auto read = shared::read_image(path, context.processor.sample_pool.get());
  if (!read && context.processor.warn) {
    context.processor.warn(fmt::format("Image node {} shows a placeholder: {}", context.node_id(), read.error()));
  }
  // The placeholder is one pixel with red 1, green 0, blue 1 and alpha 1, which is magenta.
  SlotImage out = read ? std::move(*read)
                       : SlotImage(SlotImage::Rgba{
                             {value_buffer(1.0f), value_buffer(0.0f), value_buffer(1.0f), value_buffer(1.0f)}});
  return node_type::Outputs{process_shared::slot_data(std::move(out), context.node_id(), SlotId{0})};
}

}  // namespace tavrel_core::node::image
