#include "tavrel_core/node/write.hpp"

#include "tavrel_core/shared/image_codec.hpp"

namespace tavrel_core::node::write {

Result<std::vector<SharedSlotData>> process(std::span<const SharedSlotData> inputs, const std::filesystem::path& path) {
  if (inputs.empty()) return std::vector<SharedSlotData>{};
  const SlotImage& image = inputs.front()->slot_image;
  auto bytes = image.to_u8();
  if (!bytes) return std::unexpected(bytes.error());
  if (auto saved = shared::write_rgba8_file(path, image.size(), *bytes); !saved) return std::unexpected(saved.error());
  return std::vector<SharedSlotData>{};
}

}  // namespace tavrel_core::node::write
