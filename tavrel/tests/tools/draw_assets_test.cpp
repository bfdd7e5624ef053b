// The images the build draws into the editor's asset folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "image_files/image_files.hpp"

namespace {

// The images are square, so one side length gives both width and height.
struct Expected {
  const char* path;
  std::uint32_t side;
};

// `path` is relative to the asset folder, which comes in as TAVREL_ASSETS. A file that cannot be
// decoded is recorded as a failure and gives an empty image.
image_files::DecodedImage load(const char* path) {
  auto image = image_files::decode_image_file(std::filesystem::path(TAVREL_ASSETS) / path);
  if (!image) ADD_FAILURE() << path << ": " << image.error().message;
  return image ? *image : image_files::DecodedImage{};
}

TEST(DrawAssets, EveryImageHasItsSizeAndTheStatesDiffer) {
  const Expected expected[] = {
      {"crosshair.png", 20},
      {"image/node_states/clean.png", 30},
      {"image/node_states/dirty.png", 30},
      {"image/node_states/requested.png", 30},
      {"image/node_states/prioritised.png", 30},
      {"image/node_states/processing.png", 30},
      {"image/node_states/processing_dirty.png", 30},
      {"image/thumbnail_states/waiting.png", 128},
      {"image/thumbnail_states/missing.png", 128},
      {"image/thumbnail_states/processing.png", 128},
      {"image/thumbnail_states/present.png", 128},
  };
  // Holds the raw pixel bytes of each image, so identical pictures collapse into one entry and the
  // final count falls below the eleven rows. Images of different sizes cannot collide, which
  // leaves the six node states and the four thumbnail states to be told apart among themselves.
  std::set<std::string> distinct;
  for (const Expected& e : expected) {
    const image_files::DecodedImage image = load(e.path);
    EXPECT_EQ(image.size, (image_files::Size{e.side, e.side})) << e.path;
    EXPECT_EQ(image.channels, 4) << e.path;
    distinct.emplace(image.pixels.begin(), image.pixels.end());
  }
  EXPECT_EQ(distinct.size(), std::size(expected));
}

TEST(DrawAssets, OnlyThePresentImageLetsTheWholeThumbnailShow) {
  for (const char* path : {"image/thumbnail_states/waiting.png", "image/thumbnail_states/missing.png",
                           "image/thumbnail_states/processing.png", "image/thumbnail_states/present.png"}) {
    const image_files::DecodedImage image = load(path);
    std::set<std::uint8_t> alphas;
    // Alpha is the last of a pixel's four bytes, hence the start at 3.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) alphas.insert(image.pixels[i]);
    const bool present = std::string(path).ends_with("present.png");
    // Tests both directions: present.png must have alpha 0 throughout, and the three others must
    // have some other alpha somewhere.
    EXPECT_EQ(alphas == std::set<std::uint8_t>{0}, present) << path;
    // The veils are half see-through away from their marks.
    if (!present) {
      EXPECT_EQ(image.pixels[3], 128) << path;
    }
  }
  // The crosshair is see-through too, so the node under it stays readable.
  const image_files::DecodedImage crosshair = load("crosshair.png");
  for (std::size_t i = 3; i < crosshair.pixels.size(); i += 4) EXPECT_LT(crosshair.pixels[i], 255);
}

}  // namespace
