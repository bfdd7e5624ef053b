/*
 * Builds small GIF files in memory, writes them to a temporary folder and checks what
 * `decode_image_file` makes of them. A case starts from `spec`, which sets the size, the shared
 * palette and the colour indices, and may edit single fields before `fixtures::gif_file` turns it
 * into bytes. The expected pixels are palette entries written out, so a change to the palette
 * changes them too. The later tests cover files without any pixels and a canvas far larger than
 * its file.
 */
#include <gtest/gtest.h>

#include "image_files/image_files.hpp"
#include "image_fixtures.hpp"

namespace image_files {
namespace {

using fixtures::Bytes;
using fixtures::GifSpec;

// Four colours of three bytes: index n starts at byte 3n, so index 2 is {70, 80, 90}. The cut at
// byte 25 further down counts on these being 12 bytes.
const Bytes palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};

GifSpec spec(std::uint16_t width, std::uint16_t height, Bytes indices) {
  GifSpec s;
  s.width = width;
  s.height = height;
  s.palette_rgb = palette;
  s.indices = std::move(indices);
  return s;
}

TEST(GifDecoding, FirstFrameInTheFilesLayout) {
  // Takes the spec by value, so that an edit touches only the copy of its own case.
  auto with = [](GifSpec s, auto edit) {
    edit(s);
    return s;
  };
  struct Case {
    const char* name;
    GifSpec spec;
    std::uint8_t channels;
    Bytes pixels;
  };
  // Four channels are expected where a pixel is left transparent, three otherwise. Six interlaced
  // rows are stored in the order 0, 4, 2, 1, 3, 5, but the expected pixels run from top to bottom.
  // With a 0 x 0 canvas the frame's own 2 x 1 size counts, hence six bytes of RGB.
  const Case cases[] = {
      // Without a transparent colour a GIF is RGB.
      {"opaque", spec(2, 1, {1, 0}), 3, {40, 50, 60, 10, 20, 30}},
      // The transparent colour keeps its palette colour (it shows once channels are split).
      {"transparent colour",
       with(spec(2, 1, {1, 2}), [](GifSpec& s) { s.transparent = 2; }),
       4,
       {40, 50, 60, 255, 70, 80, 90, 0}},
      {"image data without a leading clear code",
       with(spec(3, 1, {2, 0, 1}), [](GifSpec& s) { s.leading_clear_code = false; }),
       3,
       {70, 80, 90, 10, 20, 30, 40, 50, 60}},
      {"interlaced rows",
       with(spec(1, 6, {0, 1, 2, 3, 2, 1}), [](GifSpec& s) { s.interlaced = true; }),
       3,
       {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 70, 80, 90, 40, 50, 60}},
      // What a smaller frame leaves uncovered is transparent, whatever the background colour.
      {"frame inside the canvas",
       with(spec(3, 1, {1}), [](GifSpec& s) { s.left = 1, s.frame_width = 1, s.frame_height = 1, s.background = 2; }),
       4,
       {0, 0, 0, 0, 40, 50, 60, 255, 0, 0, 0, 0}},
      // A frame reaching past the canvas is cut to it.
      {"frame past the canvas",
       with(spec(1, 1, {1, 2}), [](GifSpec& s) { s.frame_width = 2, s.frame_height = 1; }),
       3,
       {40, 50, 60}},
      {"frame without pixels", with(spec(2, 1, {}), [](GifSpec& s) { s.frame_width = 0, s.frame_height = 0; }), 4,
       Bytes(8, 0)},
      {"canvas without pixels",
       with(spec(0, 0, {1, 2}), [](GifSpec& s) { s.frame_width = 2, s.frame_height = 1; }),
       3,
       {40, 50, 60, 70, 80, 90}},
  };
  fixtures::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "image.gif";
    fixtures::write_bytes(path, fixtures::gif_file(c.spec));
    auto image = decode_image_file(path);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->channels, c.channels);
    EXPECT_EQ(image->pixels, c.pixels);
  }
}

TEST(GifDecoding, WithoutImagesOrPixelsTheCanvasIsTransparent) {
  const Bytes file = fixtures::gif_file(spec(2, 1, {1, 2}));
  // Header (6), screen (7) and colour table (12), then the trailer alone.
  Bytes no_image(file.begin(), file.begin() + 25);
  no_image.push_back(';');
  // An image descriptor (10 bytes) of width 0 and no image data after it.
  Bytes no_data = no_image;
  // Goes in before the trailer, which has to stay last. The width bytes are 0, 0 and the height
  // bytes 1, 0, low byte first.
  no_data.insert(no_data.end() - 1, {',', 0, 0, 0, 0, 0, 0, 1, 0, 0});
  fixtures::TempDir dir;
  for (const auto& [name, bytes] : {std::pair{"no image", no_image}, {"frame of width 0 without data", no_data}}) {
    SCOPED_TRACE(name);
    const auto path = dir / "empty.gif";
    fixtures::write_bytes(path, bytes);
    auto image = decode_image_file(path);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->size, (Size{2, 1}));
    // 2 x 1 pixels of four channels, with colour and alpha both zero.
    EXPECT_EQ(image->pixels, Bytes(8, 0));
  }
}

TEST(GifDecoding, CanvasSizeIsCheckedBeforeAllocating) {
  fixtures::TempDir dir;
  const auto path = dir / "huge.gif";
  GifSpec huge = spec(30000, 30000, {0});
  // The frame stays 1 x 1, so one index is enough for it and only the canvas claims 900 million
  // pixels.
  huge.frame_width = huge.frame_height = 1;
  fixtures::write_bytes(path, fixtures::gif_file(huge));
  auto image = decode_image_file(path);
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error().message, fixtures::read_error(path, "file is too short for 30000x30000 pixels"));
}

}  // namespace
}  // namespace image_files
