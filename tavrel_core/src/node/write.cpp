#include "tavrel_core/node/write.hpp"

#include <utility>

#include "image_files/image_files.hpp"
#include "shared/image_file_error.hpp"

namespace tavrel_core::node::write {

Result<std::vector<SharedSlotData>> process(std::span<const SharedSlotData> inputs, const std::filesystem::path& path) {
  if (inputs.empty()) return std::vector<SharedSlotData>{};
  const SlotImage& image = inputs.front()->slot_image;
  auto bytes = image.to_u8();
  if (!bytes) return std::unexpected(bytes.error());
  auto saved = image_files::write_rgba8_file(path, {image.size().width, image.size().height}, *bytes);
  if (!saved) return std::unexpected(shared::core_error(std::move(saved.error())));
  return std::vector<SharedSlotData>{};
}

}  // namespace tavrel_core::node::write
