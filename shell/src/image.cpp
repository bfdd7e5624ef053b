/*
 * Makes images of four bytes per pixel in RGBA order, from raw bytes or a decoded file, and
 * returns an error text when the byte count does not fit the dimensions.
 */
#include "shell/image.hpp"

#include <fmt/format.h>

#include "image_files/image_files.hpp"

namespace shell {

std::expected<Image, std::string> Image::from_rgba8(std::uint32_t width, std::uint32_t height,
                                                    std::vector<std::uint8_t> rgba,
                                                    ColorSpace color_space) {
  // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0 and an empty buffer
  // would pass.
  const std::uint64_t expected = std::uint64_t{width} * height * 4;
  if (rgba.size() != expected) {
    return std::unexpected(fmt::format("{} bytes given for a {}x{} RGBA image, {} needed",
                                       rgba.size(), width, height, expected));
  }
  return Image{width, height, std::move(rgba), color_space};
}

std::expected<Image, std::string> load_image_file(const std::filesystem::path& path) {
  auto decoded = image_files::decode_image_file(path);
  if (!decoded) return std::unexpected(std::move(decoded.error().message));
  const auto& d = *decoded;
  const std::size_t count = std::size_t{d.size.width} * d.size.height;
  // The loop below indexes without bounds checks and relies on this test.
  if (d.channels < 1 || d.channels > 4 || d.pixels.size() != count * d.channels) {
    return std::unexpected(std::string("decoded pixels do not match the image size"));
  }
  std::vector<std::uint8_t> rgba(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = &d.pixels[i * d.channels];
    std::uint8_t* q = &rgba[i * 4];
    // One or two channels mean grey, so the pair (10, 200) becomes (10, 10, 10, 200). With one or
    // three channels there is no alpha, and the pixel is made opaque.
    const bool gray = d.channels <= 2;
    q[0] = p[0];
    q[1] = gray ? p[0] : p[1];
    q[2] = gray ? p[0] : p[2];
    q[3] = d.channels == 2 ? p[1] : d.channels == 4 ? p[3] : 255;
  }
  return Image{d.size.width, d.size.height, std::move(rgba), ColorSpace::Srgb};
}

Image Image::white() { return Image{1, 1, {255, 255, 255, 255}, ColorSpace::Srgb}; }

}  // namespace shell
