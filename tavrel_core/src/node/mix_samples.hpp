#pragma once
// The sample loop of the `Mix` kind.

#include <span>

#include "tavrel_core/values.hpp"

namespace tavrel_core::node::mix {

// out[i] = op(left[i], right[i]) for the common length of all three, in single precision
// with nothing clamped: l + r, l - r, l * r, l / r, or l to the power r.
void mix_samples(MixType mix_type, std::span<const float> left, std::span<const float> right, std::span<float> out);

}  // namespace tavrel_core::node::mix
