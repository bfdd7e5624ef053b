/*
 * Checks the way from a decoded image to four float channels, first on pixel bytes given in memory
 * through `deconstruct_image`, then on a real PNG through `read_image`. Both compare samples; the
 * in-memory cases also check sizes and which channels are one and the same.
 */
#include "shared/read_image.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "image_fixtures.hpp"

namespace tavrel_core::shared {
namespace {

using V = std::vector<float>;

// Takes the expected planes in red, green, blue, alpha order and checks them against the split of
// `image`, whose bytes are interleaved by pixel.
void expect_split(const char* what, const image_files::DecodedImage& image, const V& red, const V& green, const V& blue,
                  const V& alpha) {
  SCOPED_TRACE(what);
  const auto rgba = deconstruct_image(image);
  const V* want[] = {&red, &green, &blue, &alpha};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rgba.channels[i]->size, (Size{image.size.width, image.size.height}));
    EXPECT_EQ(tavrel_core::fixtures::samples(rgba.channels[i]), *want[i]) << i;
  }
  // Gray is one channel, shared by red, green and blue; colour channels are their own.
  const bool gray = image.channels <= 2;
  // These comparisons are between shared containers, not their samples: two channels with equal
  // values but separate containers count as different.
  EXPECT_EQ(rgba.channels[0] == rgba.channels[1] && rgba.channels[1] == rgba.channels[2], gray);
  EXPECT_NE(rgba.channels[2], rgba.channels[3]);
}

TEST(DeconstructImage, SplitsBytesIntoFourChannels) {
  const float half = 128.0f / 255.0f;
  expect_split("gray", {{2, 1}, 1, {0, 255}}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 1.0f});
  // The bytes alternate gray and alpha: 255, 0, 128, 255 gives gray 1.0 and 128/255, alpha 0.0 and
  // 1.0.
  expect_split("gray+alpha", {{2, 1}, 2, {255, 0, 128, 255}}, {1.0f, half}, {1.0f, half}, {1.0f, half}, {0.0f, 1.0f});
  expect_split("rgb gets alpha 1", {{1, 1}, 3, {255, 128, 0}}, {1.0f}, {half}, {0.0f}, {1.0f});
  expect_split("rgba", {{1, 1}, 4, {0, 255, 128, 0}}, {0.0f}, {1.0f}, {half}, {0.0f});
}

TEST(ReadImage, FileBecomesAnRgbaImage) {
  image_files::fixtures::TempDir dir;
  image_files::fixtures::write_bytes(dir / "a.png", image_files::fixtures::png_file(2, 1, 0, 8, {0, 255}));
  auto image = read_image(dir / "a.png");
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->is_rgba());
  EXPECT_EQ(tavrel_core::fixtures::channels(*image),
            (std::vector<V>{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}));

  // A file that does not exist must come back as an error of kind `Image`, not as an exception or
  // an empty image.
  auto missing = read_image(dir / "missing.png");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), CoreError::Image);
}

}  // namespace
}  // namespace tavrel_core::shared
