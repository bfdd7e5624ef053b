/*
 * Applies one arithmetic operation to pairs of samples, with the operation passed as a lambda to a
 * shared loop template so that each gets its own instantiation.
 */
#include "node/mix_samples.hpp"

#include <algorithm>
#include <cmath>

namespace tavrel_core::node::mix {

namespace {

template <class Op>
void apply(std::span<const float> left, std::span<const float> right, std::span<float> out, Op op) {
  // Samples of `out` beyond the shortest span are left untouched.
  const std::size_t n = std::min({left.size(), right.size(), out.size()});
  for (std::size_t i = 0; i < n; ++i) out[i] = op(left[i], right[i]);
}

}  // namespace

void mix_samples(MixType mix_type, std::span<const float> left, std::span<const float> right, std::span<float> out) {
  // One loop per operation, so the switch stays out of the pixel loop.
  switch (mix_type) {
    case MixType::Add: return apply(left, right, out, [](float l, float r) { return l + r; });
    case MixType::Subtract: return apply(left, right, out, [](float l, float r) { return l - r; });
    case MixType::Multiply: return apply(left, right, out, [](float l, float r) { return l * r; });
    // Nothing guards a zero divisor: 1 / 0 gives infinity and 0 / 0 gives NaN, and both go into
    // the output.
    case MixType::Divide: return apply(left, right, out, [](float l, float r) { return l / r; });
    case MixType::Power: return apply(left, right, out, [](float l, float r) { return std::pow(l, r); });
  }
}

}  // namespace tavrel_core::node::mix
