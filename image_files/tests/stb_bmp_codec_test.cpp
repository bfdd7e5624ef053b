/*
 * Builds small BMP and TGA files in memory, writes each to a temporary folder and reads it back
 * through decode_image_file. One test compares channels and pixels across row orders, alpha and
 * run-length coding. The other enlarges the size in the header of one-pixel files and expects an
 * exact refusal message.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "image_files/image_files.hpp"
#include "image_fixtures.hpp"

namespace image_files {
namespace {

using fixtures::Bytes;

// Two rows of one pixel each, so that a flipped image shows.
const Bytes rgb_rows = {255, 0, 0, 0, 0, 255};
// The alphas differ from each other and from 0 and 255, so a dropped, filled-in or swapped alpha
// shows.
const Bytes rgba_rows = {255, 0, 0, 10, 0, 0, 255, 20};

// Negates the little-endian 32-bit height at offset 22 in its own copy and leaves the pixel rows
// as they are: 2 becomes -2, stored as fe ff ff ff.
Bytes top_down(Bytes bmp) {
  const std::int32_t height = -(bmp[22] | bmp[23] << 8 | bmp[24] << 16 | bmp[25] << 24);
  for (int i = 0; i < 4; ++i) bmp[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(height >> (8 * i));
  return bmp;
}

TEST(BmpAndTgaDecoding, UncompressedAndRunLengthLayouts) {
  struct Case {
    const char* name;
    // Upper-case extensions are among the cases, so either spelling has to decode.
    const char* file_name;
    Bytes file;
    std::uint8_t channels;
    Bytes pixels;
  };
  const Case cases[] = {
      {"bmp rgb", "a.bmp", fixtures::bmp_file(1, 2, 3, rgb_rows), 3, rgb_rows},
      {"bmp rgba", "a.BMP", fixtures::bmp_file(1, 2, 4, rgba_rows), 4, rgba_rows},
      // A negative height stores the rows top-down: the file's bottom-up rows come out flipped.
      {"bmp top-down", "a.bmp", top_down(fixtures::bmp_file(1, 2, 3, rgb_rows)), 3, {0, 0, 255, 255, 0, 0}},
      {"tga rle, bottom-left", "a.tga", fixtures::tga_rle_file(1, 2, 3, rgb_rows), 3, rgb_rows},
      {"tga rle rgba", "a.tga", fixtures::tga_rle_file(1, 2, 4, rgba_rows), 4, rgba_rows},
      {"tga raw, top-left", "a.tga", fixtures::tga_raw_file(1, 2, 3, rgb_rows, true), 3, rgb_rows},
      {"tga raw, bottom-left", "a.TGA", fixtures::tga_raw_file(1, 2, 3, rgb_rows, false), 3, rgb_rows},
      {"tga gray, top-left", "a.tga", fixtures::tga_raw_file(2, 1, 1, {0, 255}, true), 1, {0, 255}},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / c.file_name;
    fixtures::write_bytes(path, c.file);
    auto image = decode_image_file(path);
    // Stops the whole test, since the checks below dereference the image.
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->channels, c.channels);
    EXPECT_EQ(image->pixels, c.pixels);
  }
}

TEST(BmpAndTgaDecoding, HeaderSizesAreCheckedBeforeAllocating) {
  struct Case {
    const char* name;
    Bytes file;
    const char* size;
  };
  // Width and height get the same little-endian value: 0x30, 0x75 is 0x7530, or 30000, and 0xe8,
  // 0x03 is 1000. The data stays one pixel long.
  auto tga_of_size = [](std::uint8_t lo, std::uint8_t hi) {
    Bytes tga = fixtures::tga_raw_file(1, 1, 3, {1, 2, 3}, true);
    tga[12] = lo, tga[13] = hi, tga[14] = lo, tga[15] = hi;
    return tga;
  };
  auto bmp_of_size = [](std::uint8_t lo, std::uint8_t hi) {
    Bytes bmp = fixtures::bmp_file(1, 1, 3, {1, 2, 3});
    // Both fields are four bytes wide; the upper two stay zero from the 1x1 header.
    bmp[18] = lo, bmp[19] = hi, bmp[22] = lo, bmp[23] = hi;
    return bmp;
  };
  // Files without compression (BMP) or with runs of at most 128 pixels (TGA) cannot hold a
  // million pixels in a few dozen bytes, though a deflated or LZW-coded one could.
  const Case cases[] = {
      {"a.tga", tga_of_size(0x30, 0x75), "30000x30000"},
      {"a.bmp", bmp_of_size(0x30, 0x75), "30000x30000"},
      {"a.tga", tga_of_size(0xe8, 0x03), "1000x1000"},
      {"a.bmp", bmp_of_size(0xe8, 0x03), "1000x1000"},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.name, c.size));
    const auto path = dir / c.name;
    fixtures::write_bytes(path, c.file);
    auto image = decode_image_file(path);
    ASSERT_FALSE(image);
    // The full text matters: a decoder that only noticed the missing data later would also fail,
    // but with another message.
    EXPECT_EQ(image.error().message,
              fixtures::read_error(path, fmt::format("file is too short for {} pixels", c.size)));
  }
}

}  // namespace
}  // namespace image_files
