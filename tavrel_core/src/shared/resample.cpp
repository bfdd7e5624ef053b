#include "shared/resample.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <numbers>

#include <fmt/format.h>

#include "image_files/image_files.hpp"
#include "shared/parallel_rows.hpp"
#include "shared/sample_buffer.hpp"

namespace tavrel_core::shared {

namespace {

double sinc(double x) {
  if (x == 0.0) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

// The filter's kernel at distance x (in source samples, before widening) and its support.
struct Kernel {
  double support;
  double (*weight)(double);
};

Kernel kernel_of(ResizeFilter filter) {
  switch (filter) {
    case ResizeFilter::Nearest: return {0.5, [](double) { return 1.0; }};
    case ResizeFilter::Triangle: return {1.0, [](double x) { return std::max(0.0, 1.0 - std::abs(x)); }};
    case ResizeFilter::CatmullRom:
      return {2.0, [](double x) {
                x = std::abs(x);
                if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
                if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
                return 0.0;
              }};
    case ResizeFilter::Gaussian: return {3.0, [](double x) { return std::abs(x) < 3.0 ? std::exp(-2.0 * x * x) : 0.0; }};
    case ResizeFilter::Lanczos3: return {3.0, [](double x) { return std::abs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0; }};
  }
  return {1.0, [](double) { return 1.0; }};
}

// For every output sample of one axis: the first source sample it reads and its weights,
// which sum to one. Taps beyond the edges are folded onto the edge samples, so the passes
// never check bounds.
//
// The passes compute s0 + sum of w_k (s_k - s0) over the taps k > 0: with weights that sum
// to one that is the weighted mean, and it gives a constant image back exactly in single
// precision, where a plain weighted sum could be off by a unit in the last place.
struct WeightTable {
  std::int64_t taps = 0;
  std::vector<std::int64_t> first;
  std::vector<float> weights;  // taps per output sample
};

WeightTable nearest_table(std::int64_t from, std::int64_t to) {
  WeightTable t{1, std::vector<std::int64_t>(static_cast<std::size_t>(to)), std::vector<float>(static_cast<std::size_t>(to), 1.0f)};
  const double ratio = static_cast<double>(from) / static_cast<double>(to);
  for (std::int64_t i = 0; i < to; ++i) {
    const auto j = static_cast<std::int64_t>(std::floor((static_cast<double>(i) + 0.5) * ratio));
    t.first[static_cast<std::size_t>(i)] = std::clamp<std::int64_t>(j, 0, from - 1);
  }
  return t;
}

WeightTable weight_table(std::int64_t from, std::int64_t to, ResizeFilter filter) {
  if (filter == ResizeFilter::Nearest) return nearest_table(from, to);
  const Kernel kernel = kernel_of(filter);
  const double ratio = static_cast<double>(from) / static_cast<double>(to);
  const double widen = std::max(1.0, ratio);
  const double support = kernel.support * widen;

  WeightTable t;
  t.taps = std::min<std::int64_t>(from, static_cast<std::int64_t>(std::ceil(2.0 * support)) + 2);
  t.first.resize(static_cast<std::size_t>(to));
  t.weights.assign(static_cast<std::size_t>(to * t.taps), 0.0f);
  std::vector<double> folded(static_cast<std::size_t>(t.taps));
  for (std::int64_t i = 0; i < to; ++i) {
    const double center = (static_cast<double>(i) + 0.5) * ratio - 0.5;
    const auto lo = static_cast<std::int64_t>(std::floor(center - support));
    const auto hi = static_cast<std::int64_t>(std::ceil(center + support));
    // The window of taps, kept inside the source.
    const std::int64_t first = std::clamp<std::int64_t>(lo, 0, from - t.taps);
    std::ranges::fill(folded, 0.0);
    double sum = 0.0;
    for (std::int64_t j = lo; j <= hi; ++j) {
      const double w = kernel.weight((static_cast<double>(j) - center) / widen);
      if (w == 0.0) continue;
      const std::int64_t k = std::clamp<std::int64_t>(j, 0, from - 1) - first;
      folded[static_cast<std::size_t>(std::clamp<std::int64_t>(k, 0, t.taps - 1))] += w;
      sum += w;
    }
    if (sum == 0.0) {
      // No tap reached: fall back to the nearest sample.
      const std::int64_t j = std::clamp<std::int64_t>(std::llround(center), 0, from - 1);
      folded[static_cast<std::size_t>(std::clamp<std::int64_t>(j - first, 0, t.taps - 1))] = 1.0;
      sum = 1.0;
    }
    t.first[static_cast<std::size_t>(i)] = first;
    float* row = &t.weights[static_cast<std::size_t>(i * t.taps)];
    for (std::int64_t k = 0; k < t.taps; ++k) row[k] = static_cast<float>(folded[static_cast<std::size_t>(k)] / sum);
  }
  return t;
}

float clamp_unit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// Resizes every row of `in` (rows × in_width) along x; `clamp` on the last pass.
std::vector<float> horizontal_pass(std::span<const float> in, std::int64_t in_width, std::int64_t rows,
                                   const WeightTable& t, bool clamp) {
  const auto out_width = static_cast<std::int64_t>(t.first.size());
  std::vector<float> out = sample_buffer(static_cast<std::size_t>(out_width * rows));
  parallel_rows(static_cast<std::size_t>(rows), static_cast<std::size_t>(out_width * t.taps),
                [&](std::size_t first_row, std::size_t last_row) {
  for (auto y = static_cast<std::int64_t>(first_row); y < static_cast<std::int64_t>(last_row); ++y) {
    const float* src = in.data() + y * in_width;
    float* dst = out.data() + y * out_width;
    for (std::int64_t x = 0; x < out_width; ++x) {
      const float* s = src + t.first[static_cast<std::size_t>(x)];
      const float* w = &t.weights[static_cast<std::size_t>(x * t.taps)];
      float acc = 0.0f;
      for (std::int64_t k = 1; k < t.taps; ++k) acc += w[k] * (s[k] - s[0]);
      const float v = s[0] + acc;
      dst[x] = clamp ? clamp_unit(v) : v;
    }
  }
  });
  return out;
}

// Resizes `in` (width × source rows) along y, a whole row at a time so reads stay contiguous.
std::vector<float> vertical_pass(std::span<const float> in, std::int64_t width, const WeightTable& t, bool clamp) {
  const auto out_rows = static_cast<std::int64_t>(t.first.size());
  std::vector<float> out = sample_buffer(static_cast<std::size_t>(width * out_rows));
  parallel_rows(static_cast<std::size_t>(out_rows), static_cast<std::size_t>(width * t.taps),
                [&](std::size_t first_row, std::size_t last_row) {
  std::vector<float> acc(static_cast<std::size_t>(width));
  for (auto y = static_cast<std::int64_t>(first_row); y < static_cast<std::int64_t>(last_row); ++y) {
    std::ranges::fill(acc, 0.0f);
    const float* w = &t.weights[static_cast<std::size_t>(y * t.taps)];
    const float* base = in.data() + t.first[static_cast<std::size_t>(y)] * width;
    for (std::int64_t k = 1; k < t.taps; ++k) {
      if (w[k] == 0.0f) continue;
      const float* src = base + k * width;
      const float wk = w[k];
      float* a = acc.data();
      for (std::int64_t x = 0; x < width; ++x) a[x] += wk * (src[x] - base[x]);
    }
    float* dst = out.data() + y * width;
    for (std::int64_t x = 0; x < width; ++x) {
      const float v = base[x] + acc[static_cast<std::size_t>(x)];
      dst[x] = clamp ? clamp_unit(v) : v;
    }
  }
  });
  return out;
}

}  // namespace

Result<std::vector<float>> resample(std::span<const float> source, Size source_size, Size target_size,
                                    ResizeFilter filter) {
  if (source.size() != source_size.pixel_count()) {
    return std::unexpected(CoreError::image("sample count does not match the image size"));
  }
  if (target_size.width > image_files::max_image_side || target_size.height > image_files::max_image_side) {
    return std::unexpected(CoreError::image(fmt::format("cannot make an image of {}x{} pixels", target_size.width,
                                                        target_size.height)));
  }
  try {
    if (target_size.pixel_count() == 0) return std::vector<float>{};
    if (source.empty()) return std::vector<float>(target_size.pixel_count(), 0.0f);

    const std::int64_t sw = source_size.width, sh = source_size.height;
    const std::int64_t tw = target_size.width, th = target_size.height;
    const WeightTable across = weight_table(sw, tw, filter);
    const WeightTable down = weight_table(sh, th, filter);
    // Run first the pass that leaves fewer samples for the second one.
    const std::int64_t cost_across_first = sh * tw * across.taps + tw * th * down.taps;
    const std::int64_t cost_down_first = sw * th * down.taps + tw * th * across.taps;
    return cost_across_first <= cost_down_first
               ? vertical_pass(horizontal_pass(source, sw, sh, across, false), tw, down, true)
               : horizontal_pass(vertical_pass(source, sw, down, false), sw, th, across, true);
  } catch (const std::bad_alloc&) {
    return std::unexpected(CoreError::image(
        fmt::format("not enough memory for an image of {}x{} pixels", target_size.width, target_size.height)));
  }
}

}  // namespace tavrel_core::shared
