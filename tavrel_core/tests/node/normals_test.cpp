#include "node/normals.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel_core::node::height_to_normal {
namespace {

using V = std::vector<float>;

TEST(Normals, TinyMaps) {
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
      EXPECT_NEAR(r[i], c.red[i], 1e-6f) << i;
      EXPECT_NEAR(g[i], c.green[i], 1e-6f) << i;
      EXPECT_NEAR(b[i], c.blue[i], 1e-6f) << i;
    }
  }
}

TEST(Normals, StopIsAskedBeforeEveryPixel) {
  // Stops at the first yes: the fifth pixel is never written.
  int asked = 0;
  V r(6), g(6), b(6);
  normals(V(6, 0.0f), {3, 2}, r, g, b, [&] { return ++asked > 4; });
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(r[3], 0.5f);
  EXPECT_EQ(r[4], 0.0f);
}

}  // namespace
}  // namespace tavrel_core::node::height_to_normal
