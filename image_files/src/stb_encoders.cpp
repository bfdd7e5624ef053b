#include <stb_image_write.h>

#include <climits>

#include "format_codecs.hpp"

namespace image_files::codecs {

namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_bmp(Size size, std::span<const std::uint8_t> rgba) {
  // The writer counts the file's size in an int, as the format's header does in 32 bits.
  if (size.pixel_count() * 4 > INT_MAX - 1024) return std::unexpected(Error::image("image too large for a BMP file"));
  // Four channels give a header with an alpha mask, so readers keep the alpha.
  std::vector<std::uint8_t> out;
  if (stbi_write_bmp_to_func(append, &out, static_cast<int>(size.width), static_cast<int>(size.height), 4,
                             rgba.data()) == 0) {
    return std::unexpected(Error::image("cannot save BMP"));
  }
  return out;
}

Result<std::vector<std::uint8_t>> encode_tga(Size size, std::span<const std::uint8_t> rgba) {
  // The format's sides are 16-bit numbers.
  if (size.width > 0xffff || size.height > 0xffff)
    return std::unexpected(Error::image("image too large for a TGA file"));
  // Run-length encoded, from the bottom left, 8 bits of alpha.
  std::vector<std::uint8_t> out;
  if (stbi_write_tga_to_func(append, &out, static_cast<int>(size.width), static_cast<int>(size.height), 4,
                             rgba.data()) == 0) {
    return std::unexpected(Error::image("cannot save TGA"));
  }
  return out;
}

}  // namespace image_files::codecs
