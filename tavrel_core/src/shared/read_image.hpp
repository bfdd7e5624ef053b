#pragma once
// Image files as RGBA slot images.

#include <filesystem>
#include <vector>

#include "tavrel_core/error.hpp"
#include "image_files/image_files.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::transient_buffer {
class SamplePool;
}

namespace tavrel_core::shared {

// The file decoded and split into an RGBA image of its own size; `Image` on any failure.
// The channels take their samples from `pool` when there is one.
Result<SlotImage> read_image(const std::filesystem::path& path, transient_buffer::SamplePool* pool = nullptr);

// Red, green, blue and alpha of a decoded image: byte j goes, as byte / 255, to channel
// j mod channels; absent channels are 0.0, alpha 1.0. A gray file thus becomes red.
std::vector<TransientBuffer::Memory> deconstruct_image(const image_files::DecodedImage& image,
                                                       transient_buffer::SamplePool* pool = nullptr);

}  // namespace tavrel_core::shared
