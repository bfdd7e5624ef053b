#pragma once
// Image files as RGBA slot images.

#include <filesystem>
#include <vector>

#include "tavrel_core/error.hpp"
#include "image_files/image_files.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::shared {

// The file decoded and split into an RGBA image of its own size; `Image` on any failure.
Result<SlotImage> read_image(const std::filesystem::path& path);

// Red, green, blue and alpha of a decoded image: byte j goes, as byte / 255, to channel
// j mod channels; absent channels are 0.0, alpha 1.0. A gray file thus becomes red.
std::vector<TransientBuffer::Memory> deconstruct_image(const image_files::DecodedImage& image);

}  // namespace tavrel_core::shared
