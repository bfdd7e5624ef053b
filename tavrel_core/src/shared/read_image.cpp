#include "shared/read_image.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "sample_pool.hpp"
#include "shared/image_file_error.hpp"
#include "shared/parallel_rows.hpp"

namespace tavrel_core::shared {

namespace {

// One channel buffer to make: the file channel it is read from, or `filled` with `fill`.
struct Plane {
  static constexpr std::size_t filled = 4;
  std::size_t source = filled;
  float fill = 0.0f;
};

// The planes an image of `count` channels a pixel needs, and which of them red, green,
// blue and alpha are.
struct Layout {
  std::vector<Plane> planes;
  std::array<std::size_t, 4> plane_of{};
};

Layout layout_of(std::size_t count) {
  // Gray, with or without alpha: one gray plane for red, green and blue.
  if (count == 1 || count == 2) return {{{0, 0.0f}, {count == 2 ? 1 : Plane::filled, 1.0f}}, {0, 0, 0, 1}};
  Layout colour{{}, {0, 1, 2, 3}};
  for (std::size_t c = 0; c < 4; ++c) colour.planes.push_back({c < count ? c : Plane::filled, c == 3 ? 1.0f : 0.0f});
  return colour;
}

}  // namespace

SlotImage::Rgba deconstruct_image(const image_files::DecodedImage& image, transient_buffer::SamplePool* pool) {
  const Size size{image.size.width, image.size.height};
  const std::uint32_t pixels = size.width * size.height;
  const std::size_t count = pixels == 0 ? 0 : image.pixels.size() / pixels;
  const Layout layout = layout_of(count);
  const std::size_t planes = layout.planes.size();
  // Byte j belongs to channel j mod count: channel c holds the bytes c, c + count, ... (one
  // more than `pixels` when the byte count is not a multiple of it).
  const std::uint8_t* bytes = image.pixels.data();
  const std::size_t total = image.pixels.size();
  std::vector<TransientBuffer::Memory> memories(planes, TransientBuffer::Memory{size.width, size.height, {}});
  std::vector<std::size_t> lengths(planes);
  for (std::size_t p = 0; p < planes; ++p) {
    const std::size_t c = layout.planes[p].source;
    lengths[p] = c == Plane::filled ? pixels : total > c ? (total - c + count - 1) / count : 0;
    memories[p].samples = transient_buffer::output_samples(pool, lengths[p]);
  }
  // All planes in one loop, whose threads are the first to touch new memory.
  const std::size_t longest = *std::max_element(lengths.begin(), lengths.end());
  parallel_channel_pieces(planes, longest, [&](std::size_t p, std::size_t first, std::size_t last) {
    float* out = memories[p].samples.data();
    last = std::min(last, lengths[p]);
    const Plane plane = layout.planes[p];
    if (plane.source == Plane::filled) return std::fill(out + first, out + std::max(first, last), plane.fill);
    for (std::size_t i = first; i < last; ++i) out[i] = static_cast<float>(bytes[i * count + plane.source]) / 255.0f;
  });
  std::vector<transient_buffer::SharedContainer> containers;
  for (auto& memory : memories) containers.push_back(TransientBufferContainer::make_shared(std::move(memory)));
  SlotImage::Rgba rgba;
  for (std::size_t c = 0; c < 4; ++c) rgba.channels[c] = containers[layout.plane_of[c]];
  return rgba;
}

Result<SlotImage> read_image(const std::filesystem::path& path, transient_buffer::SamplePool* pool) {
  auto decoded = image_files::decode_image_file(path);
  if (!decoded) return std::unexpected(core_error(std::move(decoded.error())));
  return SlotImage(deconstruct_image(*decoded, pool));
}

}  // namespace tavrel_core::shared
