#include <gtest/gtest.h>

#include "image_files/image_files.hpp"
#include "image_fixtures.hpp"

namespace image_files {
namespace {

using fixtures::BmpSpec;
using fixtures::Bytes;

const Bytes palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};

TEST(BmpDecoding, AlphaOnlyWhereTheHeaderDeclaresIt) {
  // Two pixels, blue-green-red and a fourth byte each.
  const Bytes bgrx = {3, 2, 1, 7, 6, 5, 4, 200};
  const std::vector<std::uint32_t> bgra_masks = {0xff0000, 0xff00, 0xff, 0xff000000};
  struct Case {
    const char* name;
    BmpSpec spec;
    std::uint8_t channels;
    Bytes pixels;
  };
  const Case cases[] = {
      // Without an alpha mask the fourth byte is padding, whatever it holds.
      {"no compression, plain header", {2, 1, 32, 0, 40, {}, {}, bgrx}, 3, {1, 2, 3, 4, 5, 6}},
      {"no compression, masks in a large header", {2, 1, 32, 0, 124, bgra_masks, {}, bgrx}, 3, {1, 2, 3, 4, 5, 6}},
      {"bit fields after a plain header", {2, 1, 32, 3, 40, {0xff0000, 0xff00, 0xff}, {}, bgrx}, 3, {1, 2, 3, 4, 5, 6}},
      {"bit fields with an alpha mask", {2, 1, 32, 3, 108, bgra_masks, {}, bgrx}, 4, {1, 2, 3, 7, 4, 5, 6, 200}},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.bmp";
    fixtures::write_bytes(path, fixtures::bmp_file(c.spec));
    auto image = decode_image_file(path);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->channels, c.channels);
    EXPECT_EQ(image->pixels, c.pixels);
  }
}

TEST(BmpDecoding, RunLengthEncodedIndices) {
  // Colours by index: 0 (10, 20, 30), 1 (40, 50, 60), 2 (70, 80, 90); "." below is index 0.
  const Bytes c0 = {10, 20, 30}, c1 = {40, 50, 60}, c2 = {70, 80, 90};
  auto pixels = [&](std::initializer_list<const Bytes*> row_major) {
    Bytes out;
    for (const Bytes* p : row_major) out.insert(out.end(), p->begin(), p->end());
    return out;
  };
  struct Case {
    const char* name;
    BmpSpec spec;
    Bytes pixels;  // from the top row
  };
  const Case cases[] = {
      // Bottom row "1 1 2", top row "2 . ." (ended early by the end of line).
      {"rle8 runs and ends of line",
       {3, 2, 8, 1, 40, {}, palette, {2, 1, 1, 2, 0, 0, 1, 2, 0, 1}},
       pixels({&c2, &c0, &c0, &c1, &c1, &c2})},
      // A literal run of 3 indices is padded to 4 bytes.
      {"rle8 literal run", {3, 1, 8, 1, 40, {}, palette, {0, 3, 2, 0, 1, 0, 0, 1}}, pixels({&c2, &c0, &c1})},
      // Move 2 right and 1 up, past pixels that stay index 0.
      {"rle8 move", {3, 2, 8, 1, 40, {}, palette, {0, 2, 2, 1, 1, 1, 0, 1}}, pixels({&c0, &c0, &c1, &c0, &c0, &c0})},
      {"rle8 stored from the top",
       {2, -2, 8, 1, 40, {}, palette, {2, 1, 0, 0, 2, 2, 0, 1}},
       pixels({&c1, &c1, &c2, &c2})},
      // A run of 3 repeats the two halves of its byte in turn: 2 1 2.
      {"rle4 runs", {3, 1, 4, 2, 40, {}, palette, {3, 0x21, 0, 1}}, pixels({&c2, &c1, &c2})},
      // A literal run of 3 halves takes 2 bytes, already even.
      {"rle4 literal run", {3, 1, 4, 2, 40, {}, palette, {0, 3, 0x12, 0x00, 0, 1}}, pixels({&c1, &c2, &c0})},
      {"without the end mark", {2, 1, 8, 1, 40, {}, palette, {2, 2}}, pixels({&c2, &c2})},
      // Runs past the row's end are cut, indices past the palette are black.
      {"overlong run, unknown index", {2, 1, 8, 1, 40, {}, palette, {4, 9, 0, 1}}, Bytes(6, 0)},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.bmp";
    fixtures::write_bytes(path, fixtures::bmp_file(c.spec));
    auto image = decode_image_file(path);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->size,
              (Size{static_cast<std::uint32_t>(c.spec.width), static_cast<std::uint32_t>(std::abs(c.spec.height))}));
    EXPECT_EQ(image->channels, 3);
    EXPECT_EQ(image->pixels, c.pixels);
  }
}

TEST(BmpDecoding, DamagedRunLengthDataIsRefused) {
  struct Case {
    const char* name;
    BmpSpec spec;
    const char* message;
  };
  const Case cases[] = {
      {"ends before the last row", {2, 3, 8, 1, 40, {}, palette, {2, 1, 0, 0}}, "truncated BMP file"},
      {"literal run cut short", {4, 1, 8, 1, 40, {}, palette, {0, 4, 1}}, "truncated BMP file"},
      {"4-bit runs in an 8-bit file", {2, 1, 8, 2, 40, {}, palette, {0, 1}}, "bad BMP header"},
      {"palette past the pixel data", {2, 1, 8, 1, 40, {}, {}, {0, 1}}, "bad BMP palette"},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.bmp";
    Bytes file = fixtures::bmp_file(c.spec);
    if (c.spec.palette_rgb.empty()) file[46] = 4;  // claims four palette entries
    fixtures::write_bytes(path, file);
    auto image = decode_image_file(path);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().message, fixtures::read_error(path, c.message));
  }
}

}  // namespace
}  // namespace image_files
