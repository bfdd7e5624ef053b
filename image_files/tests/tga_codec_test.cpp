#include <gtest/gtest.h>

#include "image_files/image_files.hpp"
#include "image_fixtures.hpp"

namespace image_files {
namespace {

using fixtures::Bytes;
using fixtures::TgaSpec;

// g++ 12 at -O3 warns that the cleanup of this table of cases, should a case throw while
// it is built, may destroy vectors not yet made: a known false positive of that compiler.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// 2 x 2 images whose stored pixels, in file order, are A B C D.
TEST(TgaDecoding, OriginsAndLayouts) {
  const Bytes bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // A B C D, blue first
  struct Case {
    const char* name;
    TgaSpec spec;
    std::uint8_t channels;
    Bytes pixels;  // from the top left
  };
  const Case cases[] = {
      // The first stored row is the bottom one, unless the descriptor says top; columns run
      // from the left unless it says right.
      {"bottom left", {0, 2, 0, 0, 0, 2, 2, 24, 0x00, bgr}, 3, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
      {"top left", {0, 2, 0, 0, 0, 2, 2, 24, 0x20, bgr}, 3, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
      {"bottom right", {0, 2, 0, 0, 0, 2, 2, 24, 0x10, bgr}, 3, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {"top right", {0, 2, 0, 0, 0, 2, 2, 24, 0x30, bgr}, 3, {6, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7}},
      // A run of 3 crosses the end of the first row; literal D follows.
      {"run across rows",
       {0, 10, 0, 0, 0, 2, 2, 24, 0x20, {0x82, 1, 2, 3, 0x00, 7, 8, 9}},
       3,
       {3, 2, 1, 3, 2, 1, 3, 2, 1, 9, 8, 7}},
      // Runs past the last pixel are dropped.
      {"run past the end", {0, 11, 0, 0, 0, 2, 1, 8, 0x20, {0x85, 9}}, 1, {9, 9}},
      {"gray and alpha", {0, 3, 0, 0, 0, 1, 1, 16, 0x28, {200, 100}}, 2, {200, 100}},
      // 5 bits a channel, red highest: 31, 0, 16; the top bit is no alpha.
      {"15-bit colour", {0, 2, 0, 0, 0, 1, 1, 16, 0x20, {0x10, 0xfc}}, 3, {255, 0, 131}},
      {"32-bit colour", {0, 2, 0, 0, 0, 1, 1, 32, 0x28, {1, 2, 3, 4}}, 4, {3, 2, 1, 4}},
      // Map entries from index 5 on; index 4 lies before the map and is black.
      {"colour map from index 5", {1, 1, 5, 2, 24, 2, 1, 8, 0x20, {1, 2, 3, 4, 5, 6, 6, 4}}, 3, {6, 5, 4, 0, 0, 0}},
      {"colour map the image does not use", {1, 2, 0, 2, 24, 1, 1, 24, 0, {9, 9, 9, 8, 8, 8, 1, 2, 3}}, 3, {3, 2, 1}},
      {"colour map with alpha, run-length",
       {1, 9, 0, 1, 32, 2, 1, 8, 0x20, {1, 2, 3, 4, 0x81, 0}},
       4,
       {3, 2, 1, 4, 3, 2, 1, 4}},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.tga";
    fixtures::write_bytes(path, fixtures::tga_file(c.spec));
    auto image = decode_image_file(path);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->size, (Size{c.spec.width, c.spec.height}));
    EXPECT_EQ(image->channels, c.channels);
    EXPECT_EQ(image->pixels, c.pixels);
  }
}

#pragma GCC diagnostic pop

TEST(TgaDecoding, ShortDataAndUnknownLayoutsAreRefused) {
  struct Case {
    const char* name;
    TgaSpec spec;
    const char* message;
  };
  const Case cases[] = {
      {"uncompressed rows cut short", {0, 2, 0, 0, 0, 2, 1, 24, 0, {1, 2, 3, 4}}, "truncated TGA file"},
      {"runs cut short", {0, 10, 0, 0, 0, 4, 1, 24, 0, {0x81, 1, 2, 3}}, "truncated TGA file"},
      {"literal packet cut short", {0, 10, 0, 0, 0, 2, 1, 24, 0, {0x01, 1, 2, 3}}, "truncated TGA file"},
      {"colour map cut short", {1, 1, 0, 4, 24, 1, 1, 8, 0, {1, 2, 3}}, "truncated TGA file"},
      {"gray of 24 bits", {0, 3, 0, 0, 0, 1, 1, 24, 0, {1, 2, 3}}, "unsupported TGA layout"},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.tga";
    fixtures::write_bytes(path, fixtures::tga_file(c.spec));
    auto image = decode_image_file(path);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().message, fixtures::read_error(path, c.message));
  }
}

}  // namespace
}  // namespace image_files
