#pragma once
// Resizing of single-channel float images by a separable filter.

#include <span>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::shared {

// `source` (row-major, `source_size`) resized to `target_size` with `filter`. The filter
// widens by the ratio when shrinking, weights are normalised per output sample (a constant
// image stays exactly constant) and every result is clamped to 0..1, NaN to 0. A target
// with a zero side gives no samples, an empty source gives zeros; a target side above
// image_files::max_image_side, or a source whose sample count does not match its size, is an error.
Result<std::vector<float>> resample(std::span<const float> source, Size source_size, Size target_size,
                                    ResizeFilter filter);

}  // namespace tavrel_core::shared
