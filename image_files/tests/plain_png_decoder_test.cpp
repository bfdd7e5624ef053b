#include "plain_png_decoder.hpp"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>

#include "image_files/image_files.hpp"
#include "image_fixtures.hpp"

namespace image_files::codecs {
namespace {

using fixtures::Bytes;

void put_u32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void append_chunk(Bytes& png, const char* type, const Bytes& data) {
  put_u32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  put_u32(png, static_cast<std::uint32_t>(crc32(0, &png[start], static_cast<uInt>(png.size() - start))));
}

// A PNG (RGB unless told) whose rows use the five filters in turn over arbitrary bytes (any
// bytes are valid filtered data), so that every way back to the pixels is taken.
Bytes every_filter(std::uint32_t width, std::uint32_t height, std::uint8_t color_type = 2, std::uint8_t depth = 8) {
  const std::uint32_t channels = color_type == 0 ? 1 : color_type == 2 ? 3 : 4;
  Bytes filtered;
  std::mt19937 random(5);
  for (std::uint32_t y = 0; y < height; ++y) {
    filtered.push_back(static_cast<std::uint8_t>(y % 5));
    for (std::uint32_t i = 0; i < width * channels * depth / 8; ++i) {
      filtered.push_back(static_cast<std::uint8_t>(random()));
    }
  }
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put_u32(header, width);
  put_u32(header, height);
  header.insert(header.end(), {depth, color_type, 0, 0, 0});
  append_chunk(png, "IHDR", header);
  append_chunk(png, "IDAT", fixtures::zlib_compressed(filtered));
  append_chunk(png, "IEND", {});
  return png;
}

// The general decoder's view of the same file: a text chunk keeps the plain reader away.
DecodedImage general(const Bytes& png, const fixtures::TempDir& dir) {
  const auto path = dir / "general.png";
  fixtures::write_bytes(path, fixtures::png_with_chunk(png, "tEXt", {'k', 0, 'v'}));
  return decode_image_file(path).value();
}

void expect_same_image(const DecodedImage& got, const DecodedImage& expected) {
  EXPECT_EQ(got.size.width, expected.size.width);
  EXPECT_EQ(got.size.height, expected.size.height);
  EXPECT_EQ(got.channels, expected.channels);
  EXPECT_EQ(got.pixels, expected.pixels);
}

TEST(PlainPngDecoder, GivesTheGeneralDecodersPixels) {
  fixtures::TempDir dir;
  const auto ours = dir / "ours.png";
  // Tall enough for several bands, each its own image data chunk.
  const Size tall{64, 4100};
  Bytes rgba(tall.pixel_count() * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 256 * 3);
  ASSERT_TRUE(write_rgba8_file(ours, tall, rgba));
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"every filter", every_filter(7, 10)},
      {"rgba in bands, as we write it", fixtures::read_bytes(ours)},
      {"rgb", fixtures::png_file(2, 2, 2, 8, {1, 2, 3, 250, 251, 252, 7, 8, 9, 0, 128, 255})},
      {"gray", fixtures::png_file(3, 1, 0, 8, {0, 17, 255})},
      {"with its physical size", fixtures::png_with_chunk(fixtures::png_file(1, 1, 2, 8, {4, 5, 6}), "pHYs",
                                                          {0, 0, 0x0b, 0x13, 0, 0, 0x0b, 0x13, 1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plain = decode_plain_png(c.file);
    ASSERT_TRUE(plain);
    expect_same_image(*plain, general(c.file, dir));
  }
}

TEST(PlainPngDecoder, Gives16BitFilesTheGeneralDecodersPixelsRounded) {
  fixtures::TempDir dir;
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"gray", every_filter(9, 10, 0, 16)},
      {"rgb", every_filter(7, 10, 2, 16)},
      {"rgba", every_filter(5, 11, 6, 16)},
      {"with its physical size", fixtures::png_with_chunk(fixtures::png_file(1, 1, 2, 16, {0x01ff, 0x10ff, 0xfffe}),
                                                          "pHYs", {0, 0, 0x0b, 0x13, 0, 0, 0x0b, 0x13, 1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode_plain_png(c.file));
    const auto plain = decode_plain_png_16(c.file);
    ASSERT_TRUE(plain);
    expect_same_image(*plain, general(c.file, dir));
  }
}

TEST(PlainPngDecoder, Leaves8BitAndOther16BitFilesToTheOthers) {
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"8-bit", fixtures::png_file(2, 1, 2, 8, {1, 2, 3, 4, 5, 6})},
      {"gray and alpha", fixtures::png_file(1, 1, 4, 16, {10, 20})},
      {"text", fixtures::png_with_chunk(fixtures::png_file(1, 1, 2, 16, {1, 2, 3}), "tEXt", {'k', 0, 'v'})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode_plain_png_16(c.file));
  }
}

TEST(PlainPngDecoder, LeavesEveryOtherFileToTheGeneralDecoder) {
  const Bytes rgb = fixtures::png_file(2, 1, 2, 8, {1, 2, 3, 4, 5, 6});
  Bytes truncated = rgb;
  truncated.resize(truncated.size() - 20);
  Bytes trailing = rgb;
  trailing.push_back(0);
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"16-bit", fixtures::png_file(1, 1, 2, 16, {1, 2, 3})},
      {"palette", fixtures::png_file(2, 1, 3, 8, {1, 0}, {10, 20, 30, 40, 50, 60})},
      {"gray and alpha", fixtures::png_file(1, 1, 4, 8, {10, 20})},
      {"text", fixtures::png_with_chunk(rgb, "tEXt", {'k', 0, 'v'})},
      {"bad checksum", fixtures::png_with_chunk(rgb, "pHYs", {0, 0, 0, 1, 0, 0, 0, 1, 0}, false)},
      {"bad physical size unit", fixtures::png_with_chunk(rgb, "pHYs", {0, 0, 0, 1, 0, 0, 0, 1, 2})},
      {"truncated", truncated},
      {"bytes after the end", trailing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode_plain_png(c.file));
  }
}

}  // namespace
}  // namespace image_files::codecs
