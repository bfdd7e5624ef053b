#include "shell/image.hpp"

#include <fmt/format.h>

namespace shell {

std::expected<Image, std::string> Image::from_rgba8(std::uint32_t width, std::uint32_t height,
                                                    std::vector<std::uint8_t> rgba,
                                                    ColorSpace color_space) {
  const std::uint64_t expected = std::uint64_t{width} * height * 4;
  if (rgba.size() != expected) {
    return std::unexpected(fmt::format("{} bytes given for a {}x{} RGBA image, {} needed",
                                       rgba.size(), width, height, expected));
  }
  return Image{width, height, std::move(rgba), color_space};
}

Image Image::white() { return Image{1, 1, {255, 255, 255, 255}, ColorSpace::Srgb}; }

}  // namespace shell
