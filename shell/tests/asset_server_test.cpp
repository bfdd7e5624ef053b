/*
 * Checks the asset server against files written to a temporary directory that serves as its root,
 * and the image store on its own. A path keeps one handle whether or not its file loads, and a
 * failed load shows only when the handle is looked up. Images added at run time live as long as
 * some handle to them does.
 */
#include "shell/asset_server.hpp"

#include <gtest/gtest.h>

#include "temp_dir.hpp"

namespace shell {
namespace {

// 2 x 1 RGBA: opaque red, then blue at half alpha.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f,
    0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
    0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(AssetServer, LoadsPngsOnceAndSharesTheHandle) {
  testing::TempDir dir;
  dir.write("image/two.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
  AssetServer server(dir.path());
  auto a = server.load_image("image/two.png");
  auto b = server.load_image("image/two.png");
  EXPECT_EQ(a, b);
  const Image* img = server.images().get(a);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 2u);
  EXPECT_EQ(img->height, 1u);
  EXPECT_EQ(img->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
}

TEST(AssetServer, BrokenOrMissingFilesGiveAnEmptyHandleThatStaysTheSame) {
  testing::TempDir dir;
  dir.write("bad.png", "not a png");
  // Only the first 40 bytes, so the file begins like a PNG but ends too early to decode.
  dir.write("cut.png", std::string(reinterpret_cast<const char*>(kPng), 40));
  dir.write("fonts/bad.ttf", "GIF89a........");
  AssetServer server(dir.path());
  for (const char* path : {"bad.png", "cut.png", "missing.png"}) {
    auto h = server.load_image(path);
    EXPECT_EQ(server.images().get(h), nullptr) << path;
    // Loading a failed path again must give an equal handle, just as for a good file.
    EXPECT_EQ(server.load_image(path), h) << path;
  }
  EXPECT_EQ(server.fonts().get(server.load_font("fonts/bad.ttf")), nullptr);
}

TEST(AssetServer, TheProjectFontLoads) {
  AssetServer server(std::filesystem::path(SHELL_SOURCE_ASSETS));
  auto font = server.load_font("fonts/FiraSans-Regular.ttf");
  ASSERT_NE(server.fonts().get(font), nullptr);
  // A size floor shows that the font's real bytes were kept, not a stub.
  EXPECT_GT(server.fonts().get(font)->data->size(), 100000u);
}

TEST(Assets, RuntimeImagesAreDroppedWithTheirLastHandle) {
  // The constructor takes the default image, which a default-made handle resolves to.
  Assets<Image> images(Image::white());
  auto made = Image::from_rgba8(1, 1, {1, 2, 3, 4}, ColorSpace::Linear);
  ASSERT_TRUE(made.has_value());
  std::uint64_t id = 0;
  {
    auto h = images.add(*made);
    // The id is a plain number and keeps nothing alive, so it can still be looked up once the
    // handles are gone.
    id = h.id();
    auto copy = h;
    // Two handles are alive here, so collecting must leave the image in place.
    images.collect_unused();
    EXPECT_NE(images.get(copy), nullptr);
  }
  images.collect_unused();
  EXPECT_EQ(images.get(id), nullptr);
  EXPECT_NE(images.get(Handle<Image>()), nullptr);  // the default image is always there
}

TEST(Image, RuntimePixelsMustMatchTheSize) {
  // 2 x 2 pixels of 4 bytes need 16, so 15 is one short.
  EXPECT_FALSE(Image::from_rgba8(2, 2, std::vector<std::uint8_t>(15), ColorSpace::Linear).has_value());
  // The byte count is 2^34, which wraps to 0 in 32 bits and would then match the empty data.
  EXPECT_FALSE(Image::from_rgba8(0x10000, 0x10000, {}, ColorSpace::Srgb).has_value());
  // A zero size with no bytes is consistent, so it is accepted.
  EXPECT_TRUE(Image::from_rgba8(0, 0, {}, ColorSpace::Srgb).has_value());
}

}  // namespace
}  // namespace shell
