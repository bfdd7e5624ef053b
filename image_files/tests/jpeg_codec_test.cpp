/*
 * Encodes single-colour JPEG files with chosen colour spaces and sampling factors and checks the
 * decoded size, channels and pixels. A single colour leaves compression and chroma sampling little
 * to change, so a small tolerance is enough to tell a wrong conversion from rounding. <cstdio> has
 * to come before <jpeglib.h>, which uses FILE without declaring it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

#include "image_files/image_files.hpp"
#include "image_fixtures.hpp"

namespace image_files {
namespace {

using fixtures::Bytes;

// Lays the channels of `pixel` end to end: {1, 2, 3} twice gives {1, 2, 3, 1, 2, 3}. `times` has
// to equal width x height of the image it fills.
Bytes repeat(const Bytes& pixel, std::size_t times) {
  Bytes out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
  return out;
}

TEST(JpegDecoding, GrayAndColourLayouts) {
  struct Case {
    const char* name;
    int channels;
    Bytes pixel;
  };
  const Case cases[] = {{"gray", 1, {200}}, {"rgb", 3, {255, 128, 0}}};
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.JPEG";
    fixtures::write_bytes(path, fixtures::jpeg_file(8, 8, c.channels, repeat(c.pixel, 64)));
    auto image = decode_image_file(path);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->size, (Size{8, 8}));
    ASSERT_EQ(image->channels, c.channels);
    ASSERT_EQ(image->pixels.size(), 64u * static_cast<unsigned>(c.channels));
    for (std::size_t i = 0; i < image->pixels.size(); ++i) {
      // JPEG is lossy, so each sample may be off by 2. The remainder picks the channel: with three
      // channels, sample 4 is compared with entry 1, green.
      EXPECT_NEAR(image->pixels[i], c.pixel[i % c.pixel.size()], 2) << i;
    }
  }
}

TEST(JpegDecoding, CmykAndUnusualSubsamplingBecomeRgb) {
  // One colour over the whole image, so that sampling and compression hardly change it.
  // Adobe's files store ink inverted: 255 - ink. Red is (255 - c) × (255 - k) ÷ 255.
  const Bytes adobe_cmyk = {255, 128, 0, 204};  // no cyan, half magenta, full yellow, 20% black
  const Bytes plain_cmyk = {0, 127, 255, 51};   // the same inks, not inverted
  // Worked out from the inks above: red is 255 × 204 ÷ 255 = 204, green is 128 × 204 ÷ 255 =
  // 102.4, rounded to 102, and full yellow leaves no blue.
  const Bytes rgb = {204, 102, 0};
  using Sampling = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    fixtures::JpegSpec spec;
  };
  // The sampling pairs are the horizontal and vertical factors of Y, Cb and Cr. {4, 2} against {1,
  // 1} stores chroma at a quarter of the width and half the height. The 3:1 image is 24 wide
  // because three 8-pixel blocks of Y go with one of chroma; its 24 x 8 pixels are the 192
  // repeats.
  const Case cases[] = {
      {"adobe cmyk", {16, 16, 4, JCS_CMYK, true, {}, repeat(adobe_cmyk, 256)}},
      {"adobe ycck", {16, 16, 4, JCS_YCCK, true, {}, repeat(adobe_cmyk, 256)}},
      {"cmyk without adobe marker", {16, 16, 4, JCS_CMYK, false, {}, repeat(plain_cmyk, 256)}},
      {"4:1:0", {16, 16, 3, JCS_YCbCr, true, Sampling{{4, 2}, {1, 1}, {1, 1}}, repeat(rgb, 256)}},
      {"chroma planes sampled apart", {16, 16, 3, JCS_YCbCr, true, Sampling{{2, 2}, {1, 1}, {2, 1}}, repeat(rgb, 256)}},
      {"3:1", {24, 8, 3, JCS_YCbCr, true, Sampling{{3, 1}, {1, 1}, {1, 1}}, repeat(rgb, 192)}},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.jpg";
    fixtures::write_bytes(path, fixtures::jpeg_file(c.spec));
    auto image = decode_image_file(path);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->size, (Size{c.spec.width, c.spec.height}));
    ASSERT_EQ(image->channels, 3);
    for (std::size_t i = 0; i < image->pixels.size(); ++i) EXPECT_NEAR(image->pixels[i], rgb[i % 3], 3) << i;
  }
}

TEST(JpegDecoding, HeaderSizeIsCheckedBeforeAllocating) {
  fixtures::TempDir dir;
  const auto path = dir / "huge.jpg";
  // A real 8 x 8 gray file whose header alone claims 30000 x 30000, so the error has to come from
  // comparing that size with the length of the file.
  fixtures::write_bytes(path,
                        fixtures::jpeg_with_header_size(fixtures::jpeg_file(8, 8, 1, Bytes(64, 9)), 30000, 30000));
  auto image = decode_image_file(path);
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error().message, fixtures::read_error(path, "file is too short for 30000x30000 pixels"));
}

}  // namespace
}  // namespace image_files
