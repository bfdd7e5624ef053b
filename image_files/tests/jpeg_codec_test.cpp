#include <gtest/gtest.h>

#include "image_fixtures.hpp"
#include "image_files/image_files.hpp"

namespace image_files {
namespace {

using fixtures::Bytes;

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
      EXPECT_NEAR(image->pixels[i], c.pixel[i % c.pixel.size()], 2) << i;
    }
  }
}

TEST(JpegDecoding, HeaderSizeIsCheckedBeforeAllocating) {
  fixtures::TempDir dir;
  const auto path = dir / "huge.jpg";
  fixtures::write_bytes(path, fixtures::jpeg_with_header_size(fixtures::jpeg_file(8, 8, 1, Bytes(64, 9)), 30000, 30000));
  auto image = decode_image_file(path);
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error().message, "file is too short for 30000x30000 pixels");
}

}  // namespace
}  // namespace image_files
