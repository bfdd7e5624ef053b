#pragma once
// The pixel loop of the `HeightToNormal` kind.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "shared/parallel_rows.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::node::height_to_normal {

// Pixels whose normals are computed together, in vector registers, before they are
// written one by one.
inline constexpr std::size_t pixels_per_piece = 64;

// The normal of the pixel of height `g` whose left neighbour has height `l` and upper
// neighbour `u`, written at `i`; `sx` and `sy` are one pixel's width and height.
inline void normal_at(float g, float l, float u, float sx, float sy, std::size_t i, float* red, float* green,
                      float* blue) {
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

// normal_at for the pixels x in [from, n) of a piece of a row: heights row[x], left
// neighbours row[x - 1], upper neighbours up[x], written at x.
void piece_normals(const float* row, const float* up, std::size_t from, std::size_t n, float sx, float sy, float* red,
                   float* green, float* blue);

// Normals of `heights` (row-major, `size`) into red, green and blue, each of the same
// length; the map wraps at its left and top edges. Bands of rows run in parallel; before
// every pixel is written `stop` is asked (from any thread) and the band ends when it says so.
template <class Stop>
void normals(std::span<const float> heights, Size size, std::span<float> red, std::span<float> green,
             std::span<float> blue, Stop stop) {
  const std::size_t w = size.width, h = size.height;
  const float sx = 1.0f / static_cast<float>(size.width);
  const float sy = 1.0f / static_cast<float>(size.height);
  const float* in = heights.data();
  float* r = red.data();
  float* g = green.data();
  float* b = blue.data();
  shared::parallel_rows(h, w, [&](std::size_t first_row, std::size_t last_row) {
    for (std::size_t y = first_row; y < last_row; ++y) {
      const float* row = in + y * w;
      const float* up = in + (y == 0 ? h - 1 : y - 1) * w;
      for (std::size_t first = 0; first < w; first += pixels_per_piece) {
        const std::size_t n = std::min(w - first, pixels_per_piece);
        float nr[pixels_per_piece], ng[pixels_per_piece], nb[pixels_per_piece];
        std::size_t x = 0;
        // The left edge wraps to the row's last pixel.
        if (first == 0) {
          normal_at(row[0], row[w - 1], up[0], sx, sy, 0, nr, ng, nb);
          x = 1;
        }
        piece_normals(row + first, up + first, x, n, sx, sy, nr, ng, nb);
        const std::size_t i = y * w + first;
        for (x = 0; x < n; ++x) {
          if (stop()) return;
          r[i + x] = nr[x];
          g[i + x] = ng[x];
          b[i + x] = nb[x];
        }
      }
    }
  });
}

}  // namespace tavrel_core::node::height_to_normal
