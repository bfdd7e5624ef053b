/*
 * Checks PNG files end to end: built by the fixtures or written by `write_rgba8_file`, then read
 * with `decode_image_file`. The cases cover the conversion of each colour type and depth to 8
 * bits, metadata that must not get in the way, large image data in both directions, and headers or
 * chunks that have to end in a given error. Apart from the 16-bit samples, which are rounded,
 * pixels are compared exactly because PNG is lossless.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "image_files/image_files.hpp"
#include "image_fixtures.hpp"

namespace image_files {
namespace {

using fixtures::Bytes;

TEST(PngDecoding, KeepsTheFilesLayoutIn8Bits) {
  struct Case {
    const char* name;
    Bytes file;
    std::uint8_t channels;
    Bytes pixels;
  };
  // The 1-bit row packs its pixels from the top bit down: 0, then 1, which becomes 255. Palette
  // entries turn into RGB, and into RGBA once the file lists alpha values: index 1 gets alpha 128
  // and index 0 gets 0. A 16-bit sample is divided by 257, so 0x80ff is 128.49 and gives 128;
  // keeping just the high byte would turn 0x01ff into 1 instead of 2.
  const Case cases[] = {
      {"gray", fixtures::png_file(2, 1, 0, 8, {0, 255}), 1, {0, 255}},
      {"gray 1-bit", fixtures::png_file(2, 1, 0, 1, {0b0100'0000}), 1, {0, 255}},
      {"gray+alpha", fixtures::png_file(1, 1, 4, 8, {10, 20}), 2, {10, 20}},
      {"rgb", fixtures::png_file(1, 2, 2, 8, {255, 128, 0, 1, 2, 3}), 3, {255, 128, 0, 1, 2, 3}},
      {"rgba", fixtures::png_file(1, 1, 6, 8, {1, 2, 3, 4}), 4, {1, 2, 3, 4}},
      {"palette", fixtures::png_file(2, 1, 3, 8, {1, 0}, {10, 20, 30, 40, 50, 60}), 3, {40, 50, 60, 10, 20, 30}},
      {"palette with transparency",
       fixtures::png_file(2, 1, 3, 8, {1, 0}, {10, 20, 30, 40, 50, 60}, {0, 128}),
       4,
       {40, 50, 60, 128, 10, 20, 30, 0}},
      // 16-bit samples round to the nearest 8-bit level: 0x01ff is 1.99, 0x10ff is 16.93.
      {"rgb 16-bit", fixtures::png_file(1, 1, 2, 16, {0xffff, 0x01ff, 0x0040}), 3, {255, 2, 0}},
      {"gray 16-bit", fixtures::png_file(3, 1, 0, 16, {0, 0xffff, 0x10ff}), 1, {0, 255, 17}},
      {"rgba 16-bit", fixtures::png_file(1, 1, 6, 16, {0xffff, 0, 0x80ff, 0x01ff}), 4, {255, 0, 128, 2}},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.png";
    fixtures::write_bytes(path, c.file);
    auto image = decode_image_file(path);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->channels, c.channels);
    EXPECT_EQ(image->pixels, c.pixels);
  }
}

TEST(PngDecoding, MetadataChunksOfAnySizeDoNotStopTheImage) {
  // Paint programs store profiles and text compressed: a few kilobytes of file that inflate
  // to megabytes. None of it is used; the pixels must still come out.
  const Bytes pixels = fixtures::png_file(2, 1, 2, 8, {255, 128, 0, 1, 2, 3});
  // 4 MiB of one letter, which deflates to a few kilobytes.
  const Bytes inflated = fixtures::zlib_compressed(Bytes(4 << 20, 'x'));
  // Builds the chunk data back to front: the name with its terminating zero goes before `head`,
  // the compressed text after it. `head` holds the bytes the chunk type wants in between.
  auto named = [&](const char* name, Bytes head) {
    head.insert(head.begin(), name, name + std::strlen(name) + 1);
    head.insert(head.end(), inflated.begin(), inflated.end());
    return head;
  };
  struct Case {
    const char* name;
    Bytes file;
  };
  // zTXt and iCCP need one byte there, the compression method 0. iTXt needs four: compression flag
  // 1, method 0, and two zeros that end an empty language tag and an empty translated keyword.
  const Case cases[] = {
      {"zTXt", fixtures::png_with_chunk(pixels, "zTXt", named("Comment", {0}))},
      {"iTXt", fixtures::png_with_chunk(pixels, "iTXt", named("XML:com.adobe.xmp", {1, 0, 0, 0}))},
      {"iCCP", fixtures::png_with_chunk(pixels, "iCCP", named("ICC profile", {0}))},
      {"ancillary chunk with a bad checksum", fixtures::png_with_chunk(pixels, "tEXt", {'a', 0, 'b'}, false)},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.png";
    fixtures::write_bytes(path, c.file);
    auto image = decode_image_file(path);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->pixels, (Bytes{255, 128, 0, 1, 2, 3}));
  }
}

TEST(PngDecoding, ImageDataChunksLargerThanAMegabyte) {
  // Noise does not compress: one image data chunk of about 1.5 MB.
  std::vector<std::uint16_t> samples(700 * 700 * 3);
  std::uint32_t x = 1;
  // The cast keeps the low eight bits, so the samples fit the depth of 8 although their type is 16
  // bits wide. There are 700 x 700 x 3 = 1,470,000 of them.
  for (auto& v : samples) v = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  fixtures::TempDir dir;
  const auto path = dir / "image.png";
  fixtures::write_bytes(path, fixtures::png_file(700, 700, 2, 8, samples));
  auto image = decode_image_file(path);
  ASSERT_TRUE(image) << image.error().message;
  // The element types differ, 8 and 16 bits, so the vectors cannot be compared with ==; `equal`
  // also fails if the lengths differ.
  EXPECT_TRUE(std::ranges::equal(image->pixels, samples));
}

TEST(PngEncoding, LargePicturesAreCompressedInPiecesThatJoinIntoOneStream) {
  // Tall enough for several independently compressed bands; smooth ramps and noise so
  // that rows pick different filters.
  const std::uint32_t width = 300;
  // 3001 is prime, so bands of equal height (more than one row) cannot cover the picture, and one
  // of them has to have another height.
  const std::uint32_t height = 3001;
  Bytes rgba(std::size_t{width} * height * 4);
  std::uint32_t state = 1;
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    const std::size_t y = i / (width * 4);
    state = state * 1103515245u + 12345u;
    const auto noise = static_cast<std::uint8_t>(state >> 24);
    // Changes between ramp and noise every 100 rows. In a ramp all four bytes of a pixel hold
    // column + row modulo 256: row 2, column 5 gives 7. Rows 100 to 199 are noise, and the last
    // row, 3000, is a ramp again.
    rgba[i] = (y / 100) % 2 == 0 ? static_cast<std::uint8_t>(i / 4 % width + y) : noise;
  }
  fixtures::TempDir dir;
  const auto path = dir / "large.png";
  ASSERT_TRUE(write_rgba8_file(path, {width, height}, rgba));
  auto image = decode_image_file(path);
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(image->size, (Size{width, height}));
  EXPECT_EQ(image->pixels, rgba);
}

TEST(PngDecoding, ChunksBeforeTheImageDataAreCheckedForErrors) {
  // The transparency query reads every chunk before the image data; its failure was taken
  // for "no transparency", and the decoding then failed for a hidden reason.
  const Bytes png = fixtures::png_file(2, 1, 3, 8, {1, 0}, {10, 20, 30, 40, 50, 60});
  // The signature (8) and the IHDR chunk (25) make 33 bytes. Twelve more take in the length and
  // type of the palette chunk and 4 of its 6 data bytes, so the file ends inside the second
  // colour.
  const Bytes cut_in_palette(png.begin(), png.begin() + 33 + 12);
  fixtures::TempDir dir;
  const auto path = dir / "image.png";
  fixtures::write_bytes(path, cut_in_palette);
  auto image = decode_image_file(path);
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error().message, fixtures::read_error(path, "bad PNG file: end of stream"));
}

TEST(PngDecoding, HeaderSizesAreCheckedBeforeAllocating) {
  const Bytes small = fixtures::png_file(1, 1, 0, 8, {7});
  struct Case {
    std::uint32_t width, height;
    const char* message;
  };
  // The first size has only 100,000 pixels, so it is refused for the length of a side. The second
  // passes that check, but its 900 million pixels cannot come from so short a file.
  const Case cases[] = {
      {100000, 1, "image of 100000x1 pixels is too large"},
      {30000, 30000, "file is too short for 30000x30000 pixels"},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    const auto path = dir / "huge.png";
    // Only the size in the header changes; the image data is still that of one gray pixel.
    fixtures::write_bytes(path, fixtures::png_with_header_size(small, c.width, c.height));
    auto image = decode_image_file(path);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().message, fixtures::read_error(path, c.message));
  }
}

}  // namespace
}  // namespace image_files
