#pragma once
// New channel samples and 8-bit pictures. Large ones ask the system for huge pages before they are first
// touched, so that filling them takes a few page faults instead of thousands.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrel_core::shared {

// `count` samples of `value`.
std::vector<float> sample_buffer(std::size_t count, float value = 0.0f);
// `count` zero bytes, for 8-bit pictures.
std::vector<std::uint8_t> byte_buffer(std::size_t count);

}  // namespace tavrel_core::shared
