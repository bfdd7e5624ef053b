/*
 * Compares the two plain PNG decoders, one for 8-bit and one for 16-bit files, with the general
 * decoder, whose pixels serve as the reference. A plain decoder either gives exactly those pixels
 * or returns nothing, which leaves the file to the general one. The helpers assemble PNG files
 * chunk by chunk, to get row filters, chunk orders and damage that an ordinary encoder would not
 * produce on demand. The tests then cover files that have to be taken, chunks that have to be
 * passed over and files that have to be declined.
 */
#include "plain_png_decoder.hpp"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "image_files/image_files.hpp"
#include "image_fixtures.hpp"

namespace image_files::codecs {
namespace {

using fixtures::Bytes;

// Most significant byte first, as PNG stores its integers: 300 becomes 0, 0, 1, 44.
void put_u32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Writes length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data but not the length. `type` needs four characters; its terminator is not
// written.
void append_chunk(Bytes& png, const char* type, const Bytes& data) {
  put_u32(png, static_cast<std::uint32_t>(data.size()));
  // Kept as an index and not a pointer, because the inserts below may move the vector's storage.
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  put_u32(png, static_cast<std::uint32_t>(crc32(0, &png[start], static_cast<uInt>(png.size() - start))));
}

// A PNG (RGB unless told) whose rows use the five filters in turn over arbitrary bytes (any
// bytes are valid filtered data), so that every way back to the pixels is taken.
Bytes every_filter(std::uint32_t width, std::uint32_t height, std::uint8_t color_type = 2, std::uint8_t depth = 8) {
  // Maps PNG colour types to samples per pixel: 0 is gray, 4 gray and alpha, 2 RGB, and anything
  // else counts as RGBA. A palette file (type 3) would get the wrong row length, so callers pass
  // only 0, 2, 4 or 6.
  const std::uint32_t channels = color_type == 0 ? 1 : color_type == 4 ? 2 : color_type == 2 ? 3 : 4;
  Bytes filtered;
  // The fixed seed gives the same file on every run.
  std::mt19937 random(5);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Each row starts with its filter number: 0 none, 1 sub, 2 up, 3 average, 4 Paeth. At least
    // five rows are needed to use them all; the cases have 10 or 11.
    filtered.push_back(static_cast<std::uint8_t>(y % 5));
    // Bytes in a row: 7 RGB pixels of 8 bits take 21, and 9 gray pixels of 16 bits take 18. Depths
    // below 8 would need rounding up, which this does not do.
    for (std::uint32_t i = 0; i < width * channels * depth / 8; ++i) {
      filtered.push_back(static_cast<std::uint8_t>(random()));
    }
  }
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put_u32(header, width);
  put_u32(header, height);
  // After depth and colour type come compression method, filter method and interlacing, all 0, so
  // the rows are stored once from top to bottom.
  header.insert(header.end(), {depth, color_type, 0, 0, 0});
  append_chunk(png, "IHDR", header);
  append_chunk(png, "IDAT", fixtures::zlib_compressed(filtered));
  append_chunk(png, "IEND", {});
  return png;
}

// The general decoder's pixels of the same file.
DecodedImage general(const Bytes& png) { return decode_general_png(png).value(); }

// The same file with a chunk of `type` and `data` after the image data, before its end.
Bytes with_chunk_at_end(Bytes png, const char* type, const Bytes& data) {
  // An IEND chunk is 12 bytes: length, type and checksum of four bytes each, with no data. It is
  // copied before the resize cuts it off, then put back behind the new chunk.
  const Bytes end(png.end() - 12, png.end());
  png.resize(png.size() - 12);
  append_chunk(png, type, data);
  png.insert(png.end(), end.begin(), end.end());
  return png;
}

// Expectations rather than assertions, so one failure still shows whether size, channels or pixels
// differ.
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
  // A row is 64 x 4 = 256 bytes, so i / 256 is the row number and each row starts 3 higher than
  // the one above: byte 256 is 1792 + 3, which is 3 modulo 256. Without that term all rows would
  // be equal and a misplaced band would not show.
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
      {"gray and alpha", every_filter(8, 10, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plain = decode_plain_png(c.file);
    ASSERT_TRUE(plain);
    expect_same_image(*plain, general(c.file));
  }
}

TEST(PlainPngDecoder, Gives16BitFilesTheGeneralDecodersPixelsRounded) {
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"gray", every_filter(9, 10, 0, 16)},
      {"gray and alpha", every_filter(6, 10, 4, 16)},
      {"rgb", every_filter(7, 10, 2, 16)},
      {"rgba", every_filter(5, 11, 6, 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 8-bit decoder has to decline these files; taking one would read each 16-bit sample as
    // two.
    EXPECT_FALSE(decode_plain_png(c.file));
    const auto plain = decode_plain_png_16(c.file);
    ASSERT_TRUE(plain);
    expect_same_image(*plain, general(c.file));
  }
}

// Files as image tools write them: chunks beside the pixels that no decoder of ours applies.
TEST(PlainPngDecoder, PassesOverChunksThatChangeNoPixel) {
  const Bytes deflated_text = fixtures::zlib_compressed(Bytes(300, 'x'));
  // Puts the name and its terminating zero in front of `rest`; `strlen` leaves the zero out, hence
  // the + 1. In the compressed chunks the next byte, 0, is the compression method, and the
  // deflated data follows it.
  const auto keyword = [](const char* name, Bytes rest) {
    rest.insert(rest.begin(), name, name + std::strlen(name) + 1);
    return rest;
  };
  Bytes compressed = keyword("Comment", {0});
  compressed.insert(compressed.end(), deflated_text.begin(), deflated_text.end());
  Bytes profile = keyword("ICC profile", {0});
  profile.insert(profile.end(), deflated_text.begin(), deflated_text.end());
  const struct {
    const char* type;
    Bytes data;
  } chunks[] = {
      {"gAMA", {0, 0, 0xb1, 0x8f}},
      {"cHRM", Bytes(32, 7)},
      {"sRGB", {0}},
      {"iCCP", profile},
      {"pHYs", {0, 0, 0x0b, 0x13, 0, 0, 0x0b, 0x13, 1}},
      {"bKGD", {0, 0xff, 0, 0xff, 0, 0xff}},
      {"sBIT", {8, 8, 8, 8}},
      {"tEXt", keyword("date:create", {'2', '0', '2', '6'})},
      {"zTXt", compressed},
      {"iTXt", keyword("XML:com.adobe.xmp", {0, 0, 0, 0, '<', 'x', '/', '>'})},
      {"tIME", {0x07, 0xea, 1, 2, 3, 4, 5}},
      {"eXIf", {'M', 'M', 0, 42, 0, 0, 0, 8}},
      {"vpAg", {1, 2, 3}},  // one of no standard's
  };
  const struct {
    const char* name;
    Bytes file;
    // A plain function pointer, so that both decoders fit one table. `codecs::Bytes` is spelled
    // out because `Bytes` alone means the fixtures' type here.
    std::optional<DecodedImage> (*plain)(codecs::Bytes);
  } files[] = {
      {"8-bit rgb", every_filter(7, 10), decode_plain_png},
      {"16-bit rgba", every_filter(5, 11, 6, 16), decode_plain_png_16},
  };
  for (const auto& f : files) {
    // Decoded once from the file without extra chunks; every variant below has to give these same
    // pixels.
    const DecodedImage expected = general(f.file);
    for (const auto& c : chunks) {
      SCOPED_TRACE(std::string(f.name) + " with " + c.type);
      const Bytes before = fixtures::png_with_chunk(f.file, c.type, c.data);
      const auto plain = f.plain(before);
      ASSERT_TRUE(plain);
      expect_same_image(*plain, expected);
      expect_same_image(general(before), expected);
      // The same chunk behind the image data, where a decoder that stops looking once it has the
      // pixels would treat it differently.
      const auto after = f.plain(with_chunk_at_end(f.file, c.type, c.data));
      ASSERT_TRUE(after);
      expect_same_image(*after, expected);
    }
    SCOPED_TRACE(f.name);
    // Neither decoder reads a chunk it passes over, so neither checks its checksum.
    const Bytes damaged = fixtures::png_with_chunk(f.file, "tEXt", {'k', 0, 'v'}, false);
    const auto plain = f.plain(damaged);
    ASSERT_TRUE(plain);
    expect_same_image(*plain, expected);
    expect_same_image(general(damaged), expected);
  }
}

TEST(PlainPngDecoder, Leaves8BitFilesToTheOtherOne) {
  // Each decoder takes one depth, so each is given a file of the other's here.
  EXPECT_FALSE(decode_plain_png_16(fixtures::png_file(2, 1, 2, 8, {1, 2, 3, 4, 5, 6})));
  EXPECT_FALSE(decode_plain_png(fixtures::png_file(1, 1, 2, 16, {1, 2, 3})));
}

TEST(PlainPngDecoder, LeavesEveryOtherFileToTheGeneralDecoder) {
  const Bytes rgb = fixtures::png_file(2, 1, 2, 8, {1, 2, 3, 4, 5, 6});
  Bytes truncated = rgb;
  // Takes away the IEND chunk (12 bytes), the checksum of the image data (4) and the last 4 bytes
  // of its zlib stream, which are that stream's own checksum.
  truncated.resize(truncated.size() - 20);
  Bytes trailing = rgb;
  trailing.push_back(0);
  Bytes bad_image_data = rgb;
  bad_image_data[bad_image_data.size() - 13] ^= 1;  // the last byte of the image data's checksum
  // The image data in two chunks with a text chunk between them.
  Bytes split = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  {
    Bytes header;
    put_u32(header, 2);
    put_u32(header, 1);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    append_chunk(split, "IHDR", header);
    const Bytes deflated = fixtures::zlib_compressed({0, 1, 2, 3, 4, 5, 6});
    // The image data chunks together form one zlib stream, so it may be cut at any byte, here
    // after the fourth. PNG wants these chunks to follow one another directly; the text chunk
    // between them breaks that.
    append_chunk(split, "IDAT", Bytes(deflated.begin(), deflated.begin() + 4));
    append_chunk(split, "tEXt", {'k', 0, 'v'});
    append_chunk(split, "IDAT", Bytes(deflated.begin() + 4, deflated.end()));
    append_chunk(split, "IEND", {});
  }
  // Each file is close to one a plain decoder takes, but has one property it must not handle: a
  // palette or low depth, a transparent colour, a broken chunk order, damage, or bytes after the
  // end.
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"palette", fixtures::png_file(2, 1, 3, 8, {1, 0}, {10, 20, 30, 40, 50, 60})},
      {"gray 4-bit", fixtures::png_file(2, 1, 0, 4, {0x1f})},
      {"transparent colour", fixtures::png_with_chunk(rgb, "tRNS", {0, 1, 0, 2, 0, 3})},
      {"16-bit transparent colour",
       fixtures::png_with_chunk(fixtures::png_file(1, 1, 2, 16, {1, 2, 3}), "tRNS", {0, 1, 0, 2, 0, 3})},
      {"suggested palette", fixtures::png_with_chunk(rgb, "PLTE", {10, 20, 30})},
      {"a chunk inside the image data", split},
      {"bad image data checksum", bad_image_data},
      {"truncated", truncated},
      {"bytes after the end", trailing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode_plain_png(c.file));
    // Both have to decline, whatever the depth, since a file taken by either would not reach the
    // general decoder.
    EXPECT_FALSE(decode_plain_png_16(c.file));
  }
  // The general decoder reads what is readable of them, as before.
  EXPECT_EQ(general(split).pixels, (Bytes{1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace image_files::codecs
