/*
 * Checks the arithmetic that turns a height map into red, green and blue normals. Each pixel is
 * compared with its left and upper neighbours, and the map wraps round at its edges. Small maps
 * have known answers, a larger one is held against normal_at pixel by pixel, and the last test
 * covers the stop callback that normals asks while it works.
 */
#include "node/normals.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace tavrel_core::node::height_to_normal {
namespace {

using V = std::vector<float>;

TEST(Normals, TinyMaps) {
  // In the ramp, pixel 0 has height 0 and its left neighbour 1. The difference 1 over a pixel
  // width of 1/2 is a slope of 2, so the normal is (2, 0, 1) / sqrt(5). Stored as (n + 1) / 2 this
  // gives red 0.947 and blue 0.724. Green has the opposite sign: in the rows case a higher upper
  // neighbour gives 0.053.
  const struct {
    const char* what;
    Size size;
    V heights;
    V red, green, blue;
  } cases[] = {
      {"constant", {2, 2}, {0.3f, 0.3f, 0.3f, 0.3f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f},
       {1.0f, 1.0f, 1.0f, 1.0f}},
      // x = 0 sees x = 1 as its left neighbour.
      {"2 x 1 ramp", {2, 1}, {0.0f, 1.0f}, {0.9472136f, 0.0527864f}, {0.5f, 0.5f}, {0.7236068f, 0.7236068f}},
      {"2 x 2 rows", {2, 2}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.5f},
       {0.0527864f, 0.0527864f, 0.9472136f, 0.9472136f}, {0.7236068f, 0.7236068f, 0.7236068f, 0.7236068f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V r(c.heights.size()), g(c.heights.size()), b(c.heights.size());
    normals(c.heights, c.size, r, g, b, [] { return false; });
    for (std::size_t i = 0; i < r.size(); ++i) {
      // The wanted values are rounded decimals, so a small tolerance is needed here.
      EXPECT_NEAR(r[i], c.red[i], 1e-6f) << i;
      EXPECT_NEAR(g[i], c.green[i], 1e-6f) << i;
      EXPECT_NEAR(b[i], c.blue[i], 1e-6f) << i;
    }
  }
}

TEST(Normals, RowPiecesGiveTheBitsOfThePixelFormula) {
  // Wider than one piece and not a multiple of it; heights far apart so every term counts.
  const std::size_t w = 131, h = 7;
  V heights(w * h), r(w * h), g(w * h), b(w * h);
  // The fixed seed gives the same heights on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> height(-2.0f, 2.0f);
  for (float& v : heights) v = height(random);
  normals(heights, {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)}, r, g, b, [] { return false; });
  const float sx = 1.0f / static_cast<float>(w), sy = 1.0f / static_cast<float>(h);
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t i = y * w + x;
      float expected[3];
      // Wraps as normals must: column 0 takes column 130 as its left neighbour, and row 0 takes
      // row 6 as its upper one.
      normal_at(heights[i], heights[y * w + (x == 0 ? w - 1 : x - 1)], heights[(y == 0 ? h - 1 : y - 1) * w + x], sx,
                sy, 0, &expected[0], &expected[1], &expected[2]);
      const float got[3] = {r[i], g[i], b[i]};
      // Compares bytes, which is stricter than ==: even 0 and -0 would differ.
      ASSERT_EQ(std::memcmp(expected, got, sizeof got), 0) << x << ", " << y;
    }
  }
}

TEST(Normals, StopIsAskedBeforeEveryPixel) {
  // Stops at the first yes: the fifth pixel is never written.
  int asked = 0;
  V r(6), g(6), b(6);
  // The callback says no four times and yes on the fifth call, so pixels 0 to 3 are written. A
  // flat map writes red 0.5, and pixel 4 keeps the 0 it was created with.
  normals(V(6, 0.0f), {3, 2}, r, g, b, [&] { return ++asked > 4; });
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(r[3], 0.5f);
  EXPECT_EQ(r[4], 0.0f);
}

}  // namespace
}  // namespace tavrel_core::node::height_to_normal
