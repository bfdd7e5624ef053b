#pragma once
// Image files as RGBA slot images.

#include <filesystem>

#include "image_files/image_files.hpp"
#include "tavrel_core/error.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::transient_buffer {
class SamplePool;
}

namespace tavrel_core::shared {

// The file decoded and split into an RGBA image of its own size; `Image` on any failure.
// The channels take their samples from `pool` when there is one.
Result<SlotImage> read_image(const std::filesystem::path& path, transient_buffer::SamplePool* pool = nullptr);

// Red, green, blue and alpha of a decoded image, each byte as byte / 255. A gray file (one
// channel, or gray and alpha) gives one gray channel shared as red, green and blue, and its
// alpha or 1.0; a colour file's byte j goes to channel j mod channels, absent channels
// being 0.0 and an absent alpha 1.0.
SlotImage::Rgba deconstruct_image(const image_files::DecodedImage& image, transient_buffer::SamplePool* pool = nullptr);

}  // namespace tavrel_core::shared
