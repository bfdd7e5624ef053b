#pragma once
// The decoders' pixel buffers. A large one asks the system for huge pages before it is first
// touched, so that a new picture's memory comes in a few page faults instead of thousands.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace image_files {

// `count` zero bytes.
std::vector<std::uint8_t> pixel_bytes(std::size_t count);

}  // namespace image_files
