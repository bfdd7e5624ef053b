/*
 * Takes the first output slot of a node to an image file in three steps that a caller chains:
 * output_size, read_pixels with that size, then write_pixels. Failures are logged here and come
 * back as an empty optional or false, so the caller only has to stop. The graph should not change
 * between the first two steps, since the size found by one decides how many bytes the other keeps.
 */
#include "tavrel/export_image.hpp"

#include <span>

#include <spdlog/spdlog.h>

#include "image_files/image_files.hpp"
#include "texts/texts.hpp"

namespace tavrel::export_image {

using tavrel_core::CoreError;
using tavrel_core::SlotId;

void log_size_error(const CoreError& error) {
  spdlog::error("Unable to get the size of the node: {}", display_text(error));
}

std::optional<tavrel_core::Size> output_size(const tavrel_core::LiveGraph& live, tavrel_core::NodeId node) {
  const tavrel_core::Result<tavrel_core::Size> size = live.slot_size(node, SlotId{0});
  if (size) return *size;
  // A node without slot data gets a warning, other failures an error; both return no size.
  if (size.error() == CoreError::NoSlotData) {
    spdlog::warn("Seems the node doesn't have any outputs");
  } else {
    log_size_error(size.error());
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> read_pixels(const tavrel_core::LiveGraph& live, tavrel_core::NodeId node,
                                                     tavrel_core::Size size) {
  tavrel_core::Result<std::vector<std::uint8_t>> bytes = live.buffer_rgba(node, SlotId{0});
  if (!bytes) {
    spdlog::error("Error when trying to get pixels from image: {}", display_text(bytes.error()));
    return std::nullopt;
  }
  // Four bytes per pixel: 256 x 256 pixels need 262144 bytes. Without the check below, resize
  // would fill a short buffer up with zeros.
  const std::uint64_t needed = size.pixel_count() * 4;
  if (bytes->size() < needed) {
    spdlog::error("Output image buffer not big enough to contain texels.");
    return std::nullopt;
  }
  // The writer takes exactly one image of the size; anything beyond it is not part of it.
  bytes->resize(static_cast<std::size_t>(needed));
  return std::move(*bytes);
}

bool write_pixels(const std::filesystem::path& path, tavrel_core::Size size, const std::vector<std::uint8_t>& rgba) {
  const image_files::Result<void> written =
      image_files::write_rgba8_file(path, {size.width, size.height}, std::span<const std::uint8_t>(rgba));
  if (!written) {
    spdlog::error("{}", written.error().message);
    return false;
  }
  spdlog::info("Image exported to {}", path_debug_text(path));
  return true;
}

std::string path_debug_text(const std::filesystem::path& path) { return texts::quoted(path.string()); }

}  // namespace tavrel::export_image
