#pragma once
// 8-bit RGBA images as sprites show them.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace shell {

// How the colour bytes are encoded; alpha is always linear.
enum class ColorSpace : std::uint8_t { Srgb, Linear };

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // row by row, top row first, four bytes a pixel
  ColorSpace color_space = ColorSpace::Srgb;

  // An image from pixels made at run time; the byte count must be width * height * 4.
  static std::expected<Image, std::string> from_rgba8(std::uint32_t width, std::uint32_t height,
                                                      std::vector<std::uint8_t> rgba,
                                                      ColorSpace color_space);
  // The 1 x 1 opaque white image that sprites without an image of their own show.
  static Image white();
};

// Reads an image file (PNG and the other formats the core decodes) as 8-bit sRGB RGBA.
std::expected<Image, std::string> load_image_file(const std::filesystem::path& path);

}  // namespace shell
