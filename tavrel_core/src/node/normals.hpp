#pragma once
// The pixel loop of the `HeightToNormal` kind.

#include <cmath>
#include <cstddef>
#include <span>

#include "shared/parallel_rows.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::node::height_to_normal {

// Normals of `heights` (row-major, `size`) into red, green and blue, each of the same
// length; the map wraps at its left and top edges. Bands of rows run in parallel; before
// every pixel `stop` is asked (from any thread) and the band ends when it says so.
template <class Stop>
void normals(std::span<const float> heights, Size size, std::span<float> red, std::span<float> green,
             std::span<float> blue, Stop stop) {
  const std::size_t w = size.width, h = size.height;
  const float sx = 1.0f / static_cast<float>(size.width);
  const float sy = 1.0f / static_cast<float>(size.height);
  shared::parallel_rows(h, w, [&](std::size_t first_row, std::size_t last_row) {
  for (std::size_t y = first_row; y < last_row; ++y) {
    const std::size_t up = (y == 0 ? h - 1 : y - 1) * w;
    for (std::size_t x = 0; x < w; ++x) {
      if (stop()) return;
      const std::size_t i = y * w + x;
      const float g = heights[i];
      const float l = heights[y * w + (x == 0 ? w - 1 : x - 1)];
      const float u = heights[up + x];
      const float dx = g - l;
      const float dy = u - g;
      const float len_i = std::sqrt(dx * dx + sx * sx);
      const float len_k = std::sqrt(dy * dy + sy * sy);
      const float a1 = sx / len_i, a2 = 0.0f / len_i, a3 = dx / len_i;
      const float b1 = 0.0f / len_k, b2 = sy / len_k, b3 = dy / len_k;
      const float nx = a2 * b3 - a3 * b2;
      const float ny = a3 * b1 - a1 * b3;
      const float nz = a1 * b2 - a2 * b1;
      const float m = std::sqrt((nx * nx + ny * ny) + nz * nz);
      red[i] = (nx / m) * 0.5f + 0.5f;
      green[i] = (ny / m) * 0.5f + 0.5f;
      blue[i] = (nz / m) * 0.5f + 0.5f;
    }
  }
  });
}

}  // namespace tavrel_core::node::height_to_normal
