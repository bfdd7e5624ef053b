/*
 * Writes three-pixel gray files as PNG, JPEG, TGA and TIFF into a temporary folder, loads each
 * through an Image node's `process` and checks the channels that come out. Each table row pairs
 * the file's bytes with the gray and alpha samples expected, so one loop serves every format.
 * Values are compared first and channel identity after, because equal samples alone would not show
 * that red, green and blue share a channel.
 */
#include "tavrel_core/node/image.hpp"

#include <gtest/gtest.h>

#include "../slot_fixtures.hpp"
#include "image_fixtures.hpp"
#include "kind_fixtures.hpp"

namespace tavrel_core::node::image {
namespace {

namespace files = image_files::fixtures;
using V = std::vector<float>;

// Expected samples are written as bytes over 255, whatever the file's depth: the 2-bit value 2 of
// `c.png` is expected as 170 (2 * 85), and the 16-bit 0x8000 of `b.png` as 128, not as 0x8000 /
// 65535.
V samples_of(std::initializer_list<int> bytes) {
  V out;
  for (const int b : bytes) out.push_back(static_cast<float>(b) / 255.0f);
  return out;
}

// Gray files come in gray, in every format that holds them: red, green and blue are one
// channel of the gray samples, alpha the file's alpha or 1.0.
TEST(Image, GrayFilesGiveGrayInRedGreenAndBlueAndKeepTheirAlpha) {
  files::TempDir dir;
  files::TiffSpec tiff;
  tiff.width = 3;
  tiff.data = {0, 129, 255};
  // The copy keeps the width of 3; its data then alternates gray and alpha, so 0, 255, 129, 128,
  // 255, 0 reads as gray 0, 129, 255 and alpha 255, 128, 0.
  files::TiffSpec tiff_alpha = tiff;
  tiff_alpha.samples = 2;
  tiff_alpha.unassociated_alpha = true;
  tiff_alpha.data = {0, 255, 129, 128, 255, 0};
  const V opaque = samples_of({255, 255, 255});
  const struct {
    const char* name;
    files::Bytes file;
    V gray;
    V alpha;
  } cases[] = {
      {"a.png", files::png_file(3, 1, 0, 8, {0, 129, 255}), samples_of({0, 129, 255}), opaque},
      {"b.png", files::png_file(3, 1, 0, 16, {0, 0x8000, 0xffff}), samples_of({0, 128, 255}), opaque},
      {"c.png", files::png_file(3, 1, 0, 2, {0b0010'1100}), samples_of({0, 170, 255}), opaque},
      {"d.png", files::png_file(3, 1, 4, 8, {0, 255, 11, 128, 255, 0}), samples_of({0, 11, 255}),
       samples_of({255, 128, 0})},
      {"e.png", files::png_file(3, 1, 4, 16, {0, 0xffff, 0x0b0b, 0x8000, 0xffff, 0}), samples_of({0, 11, 255}),
       samples_of({255, 128, 0})},
      {"f.jpg", files::jpeg_file(3, 1, 1, {129, 129, 129}), samples_of({129, 129, 129}), opaque},
      {"g.tga", files::tga_raw_file(3, 1, 1, {0, 129, 255}, true), samples_of({0, 129, 255}), opaque},
      {"h.tif", files::tiff_file(tiff), samples_of({0, 129, 255}), opaque},
      {"i.tif", files::tiff_file(tiff_alpha), samples_of({0, 129, 255}), samples_of({255, 128, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files::write_bytes(dir / c.name, c.file);
    const auto out = fixtures::run_kind(Node::with_id(NodeType::Image{dir / c.name}, NodeId{3}), {});
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 1u);
    const SlotImage& image = (*out)[0]->slot_image;
    ASSERT_TRUE(image.is_rgba());
    EXPECT_EQ(fixtures::channels(image), (std::vector<V>{c.gray, c.gray, c.gray, c.alpha}));
    const auto& rgba = image.rgba()->channels;
    EXPECT_EQ(rgba[0], rgba[1]);
    EXPECT_EQ(rgba[0], rgba[2]);
    EXPECT_NE(rgba[0], rgba[3]);
  }
}

}  // namespace
}  // namespace tavrel_core::node::image
