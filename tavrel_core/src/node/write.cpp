/*
 * Saves the node's input image to a file as 8-bit RGBA and produces no output image.
 */
#include "tavrel_core/node/write.hpp"

#include <utility>

#include "image_files/image_files.hpp"
#include "node/process_context.hpp"
#include "node/process_shared.hpp"
#include "shared/image_file_error.hpp"

namespace tavrel_core::node::write {

std::vector<SlotInfo> Write::input_slots() const { return process_shared::single_slot("input", SlotType::GrayOrRgba); }
std::vector<SlotInfo> Write::output_slots() const { return {}; }
std::string Write::label() const { return "Write"; }

Result<node_type::Outputs> Write::process(const node_type::ProcessContext& context) const {
  // An unconnected node succeeds without writing a file. The empty outputs match the zero declared
  // slots, so process_node accepts them.
  if (context.inputs.empty()) return node_type::Outputs{};
  const SlotImage& image = context.inputs.front()->slot_image;
  auto bytes = image.to_u8();
  if (!bytes) return std::unexpected(bytes.error());
  auto saved = image_files::write_rgba8_file(path, {image.size().width, image.size().height}, *bytes);
  // A file error is translated to the core's error type, while a conversion error passes through
  // as it is.
  if (!saved) return std::unexpected(shared::core_error(std::move(saved.error())));
  return node_type::Outputs{};
}

}  // namespace tavrel_core::node::write
