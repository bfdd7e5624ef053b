#include <gtest/gtest.h>

#include "image_fixtures.hpp"
#include "image_files/image_files.hpp"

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
  const Case cases[] = {
      {"gray", fixtures::png_file(2, 1, 0, 8, {0, 255}), 1, {0, 255}},
      {"gray 1-bit", fixtures::png_file(2, 1, 0, 1, {0b0100'0000}), 1, {0, 255}},
      {"gray+alpha", fixtures::png_file(1, 1, 4, 8, {10, 20}), 2, {10, 20}},
      {"rgb", fixtures::png_file(1, 2, 2, 8, {255, 128, 0, 1, 2, 3}), 3, {255, 128, 0, 1, 2, 3}},
      {"rgba", fixtures::png_file(1, 1, 6, 8, {1, 2, 3, 4}), 4, {1, 2, 3, 4}},
      {"palette", fixtures::png_file(2, 1, 3, 8, {1, 0}, {10, 20, 30, 40, 50, 60}), 3, {40, 50, 60, 10, 20, 30}},
      {"palette with transparency", fixtures::png_file(2, 1, 3, 8, {1, 0}, {10, 20, 30, 40, 50, 60}, {0, 128}), 4,
       {40, 50, 60, 128, 10, 20, 30, 0}},
      {"rgb 16-bit", fixtures::png_file(1, 1, 2, 16, {0xffff, 0x8000, 0x0040}), 3, {255, 128, 0}},
      {"gray 16-bit", fixtures::png_file(2, 1, 0, 16, {0, 0xffff}), 1, {0, 255}},
      {"rgba 16-bit", fixtures::png_file(1, 1, 6, 16, {0xffff, 0, 0xffff, 0x8000}), 4, {255, 0, 255, 128}},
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

TEST(PngDecoding, HeaderSizesAreCheckedBeforeAllocating) {
  const Bytes small = fixtures::png_file(1, 1, 0, 8, {7});
  struct Case {
    std::uint32_t width, height;
    const char* message;
  };
  const Case cases[] = {
      {100000, 1, "image of 100000x1 pixels is too large"},
      {30000, 30000, "file is too short for 30000x30000 pixels"},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    const auto path = dir / "huge.png";
    fixtures::write_bytes(path, fixtures::png_with_header_size(small, c.width, c.height));
    auto image = decode_image_file(path);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().message, c.message);
  }
}

}  // namespace
}  // namespace image_files
