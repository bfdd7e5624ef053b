#include "tavrel_core/node/write.hpp"

#include "node/process_context.hpp"
#include "node/process_shared.hpp"
#include "tavrel_core/shared/image_codec.hpp"

namespace tavrel_core::node::write {

std::vector<SlotInfo> Write::input_slots() const { return process_shared::single_slot("input", SlotType::GrayOrRgba); }
std::vector<SlotInfo> Write::output_slots() const { return {}; }
std::string Write::label() const { return "Write"; }

Result<node_type::Outputs> Write::process(const node_type::ProcessContext& context) const {
  if (context.inputs.empty()) return node_type::Outputs{};
  const SlotImage& image = context.inputs.front()->slot_image;
  auto bytes = image.to_u8();
  if (!bytes) return std::unexpected(bytes.error());
  if (auto saved = shared::write_rgba8_file(path, image.size(), *bytes); !saved) return std::unexpected(saved.error());
  return node_type::Outputs{};
}

}  // namespace tavrel_core::node::write
