#pragma once
// New channel samples and 8-bit pictures, on huge pages where they are large.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrel_core::shared {

// `count` samples of `value`.
std::vector<float> sample_buffer(std::size_t count, float value = 0.0f);
// `count` zero bytes, for 8-bit pictures.
std::vector<std::uint8_t> byte_buffer(std::size_t count);

}  // namespace tavrel_core::shared
