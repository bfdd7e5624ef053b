#pragma once
// New channel samples. Large ones ask the system for huge pages before they are first
// touched, so that filling them takes a few page faults instead of thousands.

#include <cstddef>
#include <vector>

namespace tavrel_core::shared {

// `count` samples of `value`.
std::vector<float> sample_buffer(std::size_t count, float value = 0.0f);

}  // namespace tavrel_core::shared
