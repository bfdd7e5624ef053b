/*
 * Decodes an image file and splits its interleaved bytes into four float channels scaled to 0 to
 * 1. read_image passes decoding errors through core_error and hands the channels to SlotImage.
 * Sample memory comes from the pool if one is given.
 */
#include "shared/read_image.hpp"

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
  // Bytes per pixel, rounded down; an image without pixels gives 0, which skips the copying loop
  // and its division by count.
  const std::size_t count = pixels == 0 ? 0 : image.pixels.size() / pixels;
  // Byte j goes to channel j mod count: channel c holds the bytes c, c + count, ... (one
  // more than `pixels` when the byte count is not a multiple of it).
  const std::uint8_t* bytes = image.pixels.data();
  const std::size_t total = image.pixels.size();
  for (std::size_t c = 0; c < std::min<std::size_t>(count, 4); ++c) {
    // Rounds up the number of bytes left for this channel: 7 bytes at count 3 give 3 samples for
    // channel 0 (bytes 0, 3, 6) and 2 for channel 1 (bytes 1, 4).
    const std::size_t n = total > c ? (total - c + count - 1) / count : 0;
    channels[c].samples = transient_buffer::output_samples(pool, n);
    float* out = channels[c].samples.data();
    parallel_pieces(n, samples_per_piece, [&](std::size_t first, std::size_t last) {
      for (std::size_t i = first; i < last; ++i) out[i] = static_cast<float>(bytes[i * count + c]) / 255.0f;
    });
  }
  // With count 1, green and blue are filled with 0 and alpha with 1; from count 4 on, nothing is
  // left to fill.
  for (std::size_t c = count; c < 4; ++c) {
    channels[c].samples = transient_buffer::filled_samples(pool, pixels, c == 3 ? 1.0f : 0.0f);
  }
  return channels;
}

Result<SlotImage> read_image(const std::filesystem::path& path, transient_buffer::SamplePool* pool) {
  auto decoded = image_files::decode_image_file(path);
  if (!decoded) return std::unexpected(core_error(std::move(decoded.error())));
  return SlotImage::from_rgba(deconstruct_image(*decoded, pool));
}

}  // namespace tavrel_core::shared
