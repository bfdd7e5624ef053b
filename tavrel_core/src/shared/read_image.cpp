#include "shared/read_image.hpp"

#include <utility>

#include "shared/image_file_error.hpp"

namespace tavrel_core::shared {

std::vector<TransientBuffer::Memory> deconstruct_image(const image_files::DecodedImage& image) {
  const Size size{image.size.width, image.size.height};
  const std::uint32_t pixels = size.width * size.height;
  std::vector<TransientBuffer::Memory> channels(4, TransientBuffer::Memory{size.width, size.height, {}});
  const std::size_t count = pixels == 0 ? 0 : image.pixels.size() / pixels;
  for (std::size_t c = 0; c < std::min<std::size_t>(count, 4); ++c) channels[c].samples.reserve(pixels);
  for (std::size_t j = 0; j < image.pixels.size() && count > 0; ++j) {
    const std::size_t c = j % count;
    if (c < 4) channels[c].samples.push_back(static_cast<float>(image.pixels[j]) / 255.0f);
  }
  for (std::size_t c = count; c < 4; ++c) channels[c].samples.assign(pixels, c == 3 ? 1.0f : 0.0f);
  return channels;
}

Result<SlotImage> read_image(const std::filesystem::path& path) {
  auto decoded = image_files::decode_image_file(path);
  if (!decoded) return std::unexpected(core_error(std::move(decoded.error())));
  return SlotImage::from_rgba(deconstruct_image(*decoded));
}

}  // namespace tavrel_core::shared
