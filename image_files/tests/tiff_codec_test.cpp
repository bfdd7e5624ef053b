#include <gtest/gtest.h>
#include <tiffio.h>

#include "image_files/image_files.hpp"
#include "image_fixtures.hpp"

namespace image_files {
namespace {

using fixtures::Bytes;
using fixtures::TiffSpec;

TEST(TiffDecoding, KeepsTheFilesLayoutIn8Bits) {
  std::vector<std::uint16_t> colormap(3 * 256, 0);
  colormap[1] = 0xffff;        // entry 1: red
  colormap[256 + 2] = 0x8000;  // entry 2: half green
  struct Case {
    const char* name;
    TiffSpec spec;
    std::uint8_t channels;
    Bytes pixels;
  };
  const Case cases[] = {
      {"gray", {2, 1, 1, 8, 1, false, {0, 255}, {}}, 1, {0, 255}},
      {"gray+alpha", {1, 1, 2, 8, 1, true, {10, 20}, {}}, 2, {10, 20}},
      {"rgb", {1, 1, 3, 8, 2, false, {255, 128, 0}, {}}, 3, {255, 128, 0}},
      // Straight alpha stays straight: the colour is not multiplied by the alpha.
      {"rgba", {1, 1, 4, 8, 2, true, {200, 100, 50, 0}, {}}, 4, {200, 100, 50, 0}},
      // 16-bit samples round to the nearest 8-bit level, as in every format: 0x01ff is 1.99.
      {"rgb 16-bit", {1, 1, 3, 16, 2, false, {0xffff, 0x8000, 0x01ff}, {}}, 3, {255, 128, 2}},
      {"gray 16-bit", {2, 1, 1, 16, 1, false, {0, 0x10ff}, {}}, 1, {0, 17}},
      {"palette", {2, 1, 1, 8, 3, false, {1, 2}, colormap}, 3, {255, 0, 0, 0, 128, 0}},
      {"gray, tiled", {3, 2, 1, 8, 1, false, {1, 2, 3, 4, 5, 6}, {}, true}, 1, {1, 2, 3, 4, 5, 6}},
      {"rgb 16-bit, tiled", {1, 1, 3, 16, 2, false, {0xffff, 0x8000, 0x01ff}, {}, true}, 3, {255, 128, 2}},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.tif";
    fixtures::write_bytes(path, fixtures::tiff_file(c.spec));
    auto image = decode_image_file(path);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->size, (Size{c.spec.width, c.spec.height}));
    EXPECT_EQ(image->channels, c.channels);
    EXPECT_EQ(image->pixels, c.pixels);
  }
}

TEST(TiffDecoding, HeaderSizeIsCheckedBeforeAllocating) {
  fixtures::TempDir dir;
  const auto path = dir / "huge.tiff";
  fixtures::write_bytes(
      path, fixtures::tiff_with_header_size(fixtures::tiff_file({1, 1, 1, 8, 1, false, {7}, {}}), 30000, 30000));
  auto image = decode_image_file(path);
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error().message, fixtures::read_error(path, "file is too short for 30000x30000 pixels"));
}

TEST(TiffDecoding, ExtraSamplesAreNotReadPastThePixel) {
  // Without a photometric tag the library counts two of the three samples as extra ones,
  // which made us read RGB plus alpha, four samples, from pixels of three.
  const Bytes rgb = fixtures::tiff_file({2, 1, 3, 8, 2, false, {1, 2, 3, 4, 5, 6}, {}});
  fixtures::TempDir dir;
  const auto path = dir / "image.tif";
  fixtures::write_bytes(path, fixtures::tiff_with_tag_renamed(rgb, TIFFTAG_PHOTOMETRIC, TIFFTAG_THRESHHOLDING));
  auto image = decode_image_file(path);
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(image->size, (Size{2, 1}));
  EXPECT_EQ(image->pixels.size(), 2u * image->channels);
}

TEST(TiffDecoding, LinesOfManySamplesAreCheckedBeforeAllocating) {
  // A few hundred bytes claiming 65535 samples per pixel: 65 MB for a single line.
  const Bytes gray = fixtures::tiff_with_header_size(fixtures::tiff_file({1, 1, 1, 8, 1, false, {7}, {}}), 1000, 1);
  fixtures::TempDir dir;
  const auto path = dir / "image.tif";
  fixtures::write_bytes(path, fixtures::tiff_with_short_value(gray, TIFFTAG_SAMPLESPERPIXEL, 65535));
  auto image = decode_image_file(path);
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error().message, fixtures::read_error(path, "file is too short for lines of 65535000 bytes"));
}

}  // namespace
}  // namespace image_files
