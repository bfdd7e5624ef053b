#include "shared/read_image.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "sample_pool.hpp"
#include "shared/image_file_error.hpp"
#include "shared/parallel_rows.hpp"

namespace tavrel_core::shared {

std::vector<TransientBuffer::Memory> deconstruct_image(const image_files::DecodedImage& image,
                                                       transient_buffer::SamplePool* pool) {
  const Size size{image.size.width, image.size.height};
  const std::uint32_t pixels = size.width * size.height;
  std::vector<TransientBuffer::Memory> channels(4, TransientBuffer::Memory{size.width, size.height, {}});
  const std::size_t count = pixels == 0 ? 0 : image.pixels.size() / pixels;
  // Byte j goes to channel j mod count: channel c holds the bytes c, c + count, ... (one
  // more than `pixels` when the byte count is not a multiple of it).
  const std::uint8_t* bytes = image.pixels.data();
  const std::size_t total = image.pixels.size();
  std::size_t lengths[4] = {};
  for (std::size_t c = 0; c < 4; ++c) {
    lengths[c] = c >= count ? pixels : total > c ? (total - c + count - 1) / count : 0;
    channels[c].samples = transient_buffer::output_samples(pool, lengths[c]);
  }
  // All four in one loop, whose threads are the first to touch new memory.
  const std::size_t longest = *std::max_element(std::begin(lengths), std::end(lengths));
  parallel_channel_pieces(4, longest, [&](std::size_t c, std::size_t first, std::size_t last) {
    float* out = channels[c].samples.data();
    last = std::min(last, lengths[c]);
    if (c >= count) return std::fill(out + first, out + std::max(first, last), c == 3 ? 1.0f : 0.0f);
    for (std::size_t i = first; i < last; ++i) out[i] = static_cast<float>(bytes[i * count + c]) / 255.0f;
  });
  return channels;
}

Result<SlotImage> read_image(const std::filesystem::path& path, transient_buffer::SamplePool* pool) {
  auto decoded = image_files::decode_image_file(path);
  if (!decoded) return std::unexpected(core_error(std::move(decoded.error())));
  return SlotImage::from_rgba(deconstruct_image(*decoded, pool));
}

}  // namespace tavrel_core::shared
