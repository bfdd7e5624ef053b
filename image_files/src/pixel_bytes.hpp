#pragma once
// The decoders' pixel buffers, on huge pages where they are large.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace image_files {

// `count` zero bytes.
std::vector<std::uint8_t> pixel_bytes(std::size_t count);

}  // namespace image_files
