#pragma once
// An image file read back as RGBA pixels, for the tests of what the editor writes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "image_files/image_files.hpp"

namespace tavrel::test {

using Pixel = std::array<std::uint8_t, 4>;

// Every pixel of the file, row by row; a failure when it cannot be read or is not an RGBA
// image of `width` x `height`.
inline std::vector<Pixel> read_back(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
  const auto image = image_files::decode_image_file(path);
  if (!image) {
    ADD_FAILURE() << path << ": " << image.error().message;
    return {};
  }
  EXPECT_EQ(image->size, (image_files::Size{width, height})) << path;
  EXPECT_EQ(image->channels, 4) << path;
  std::vector<Pixel> pixels;
  for (std::size_t i = 0; i + 3 < image->pixels.size(); i += 4) {
    pixels.push_back({image->pixels[i], image->pixels[i + 1], image->pixels[i + 2], image->pixels[i + 3]});
  }
  return pixels;
}

}  // namespace tavrel::test
