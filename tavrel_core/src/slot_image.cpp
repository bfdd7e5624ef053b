/*
 * Builds gray and RGBA images from shared channel buffers, converts one kind into the other and
 * packs either into interleaved 8-bit RGBA. Whatever needs samples goes through ChannelReads,
 * which holds the read locks while the pixel loops run and whose error, such as a lost buffer, is
 * passed to the caller. The loops run in pieces over index ranges, and a piece writes just its own
 * range of the output. Images hand channels on by sharing handles, so one buffer can stand behind
 * several channels.
 */
#include "tavrel_core/slot_image.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "shared/parallel_rows.hpp"
#include "shared/sample_buffer.hpp"

namespace tavrel_core::slot_image {

namespace {

// Each call makes a buffer of its own, so channels filled alike are still locked and swapped out
// separately.
SharedContainer filled(Size size, float value) {
  return TransientBufferContainer::make_shared({size.width, size.height, Samples(size.pixel_count(), value)});
}

// Selects rather than branches, so that the pixel loops run in vector registers.
float clamp01(float v) {
  const float above_zero = v < 0.0f ? 0.0f : v;
  return above_zero > 1.0f ? 1.0f : above_zero;  // NaN stays NaN
}

// Cuts the fraction off instead of rounding, so among numbers only a full 255.0 gives 255. `s`
// must not be below 0: the callers clamp first, which keeps both conversions in range, as
// converting an out-of-range float to an integer is undefined.
std::uint8_t scaled_to_u8(float s) {
  const float capped = s < 255.0f ? s : 255.0f;  // NaN too
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(capped));
}

// The sRGB decoding curve: a straight line near black, a power curve above it. For 0.5 it gives
// (0.555 / 1.055)^2.4, about 0.214. NaN fails the comparison and comes out of powf as NaN.
float srgb_to_linear(float t) {
  if (t <= 0.04045f) return t / 12.92f;
  return ::powf((t + 0.055f) / 1.055f, 2.4f);
}

// One pixel's bytes in one store: byte by byte, the loops spilled their vector registers to
// the stack to pick the bytes out one at a time.
void store_pixel(std::uint8_t* at, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  const auto byte = [](std::uint8_t b, int place) { return std::uint32_t{b} << (8 * place); };
  // Memory has to read red, green, blue, alpha on either byte order: red is the lowest byte of the
  // word on a little-endian machine and the highest on a big-endian one.
  const bool little = std::endian::native == std::endian::little;
  const std::uint32_t pixel = little ? byte(red, 0) | byte(green, 1) | byte(blue, 2) | byte(alpha, 3)
                                     : byte(red, 3) | byte(green, 2) | byte(blue, 1) | byte(alpha, 0);
  // A copy rather than a cast pointer, since `at` points to bytes and need not be aligned for a
  // 32-bit store.
  std::memcpy(at, &pixel, sizeof pixel);
}

// The pixel loops take their pointers as parameters: a byte store may alias anything, and
// pointers read from memory would be read again after every store, keeping the loop out of
// vector registers.
template <class ColourByte>
void rgba_bytes(const float* r, const float* g, const float* b, const float* a, std::uint8_t* out, std::size_t first,
                std::size_t last, ColourByte colour) {
  for (std::size_t i = first; i < last; ++i) {
    // Alpha takes the plain conversion whatever `colour` is; the sRGB curve applies to colour
    // channels only.
    store_pixel(out + 4 * i, colour(r[i]), colour(g[i]), colour(b[i]), to_u8(a[i]));
  }
}

// The sample is converted once and repeated, which for the linear conversion also saves two powf
// calls a pixel.
template <class ColourByte>
void gray_bytes(const float* in, std::uint8_t* out, std::size_t first, std::size_t last, ColourByte colour) {
  for (std::size_t i = first; i < last; ++i) {
    const std::uint8_t v = colour(in[i]);
    store_pixel(out + 4 * i, v, v, v, 255);
  }
}

template <class ColourByte>
Result<std::vector<std::uint8_t>> bytes_of(const SlotImage& image, ColourByte colour) {
  // Declared before `reads`, so that the locks are released before the handles that keep the
  // buffers alive.
  const std::vector<SharedContainer> channels = image.buffers();
  auto reads = transient_buffer::ChannelReads::read(channels);
  if (!reads) return std::unexpected(reads.error());
  std::vector<std::uint8_t> bytes;
  if (image.is_rgba()) {
    std::size_t count = (*reads)[0].samples.size();
    // The shortest channel sets the pixel count, so no channel is read past its end: lengths of
    // 16, 16, 16 and 12 give 12 pixels, 48 bytes.
    for (std::size_t c = 1; c < 4; ++c) count = std::min(count, (*reads)[c].samples.size());
    bytes = shared::byte_buffer(4 * count);
    const float* r = (*reads)[0].samples.data();
    const float* g = (*reads)[1].samples.data();
    const float* b = (*reads)[2].samples.data();
    const float* a = (*reads)[3].samples.data();
    std::uint8_t* out = bytes.data();
    shared::parallel_pieces(count, shared::samples_per_piece, [&](std::size_t first, std::size_t last) {
      rgba_bytes(r, g, b, a, out, first, last, colour);
    });
  } else {
    const Samples& gray = (*reads)[0].samples;
    bytes = shared::byte_buffer(4 * gray.size());
    std::uint8_t* out = bytes.data();
    const float* in = gray.data();
    shared::parallel_pieces(gray.size(), shared::samples_per_piece,
                            [&](std::size_t first, std::size_t last) { gray_bytes(in, out, first, last, colour); });
  }
  return bytes;
}

}  // namespace

// 0.5 becomes 127.5 and then 127; -0.2 becomes 0; NaN passes the clamp and ends as 255.
std::uint8_t to_u8(float sample) { return scaled_to_u8(clamp01(sample) * 255.0f); }

// Clamped before the curve, so that its result also stays within 0..1: 0.5 becomes 0.214, then 54.
std::uint8_t to_u8_linear(float sample) { return scaled_to_u8(srgb_to_linear(clamp01(sample)) * 255.0f); }

// `value` goes into the colour channels unclamped; alpha is 1 whatever it is.
SlotImage SlotImage::from_value(std::uint32_t width, std::uint32_t height, float value, bool rgba) {
  const Size size{width, height};
  if (!rgba) return Gray{filled(size, value)};
  return Rgba{{filled(size, value), filled(size, value), filled(size, value), filled(size, 1.0f)}};
}

Result<SlotImage> SlotImage::from_rgba(std::vector<TransientBuffer::Memory> channels) {
  if (channels.size() != 4) return std::unexpected(CoreError::InvalidBufferCount);
  Rgba rgba;
  for (std::size_t c = 0; c < 4; ++c) rgba.channels[c] = TransientBufferContainer::make_shared(std::move(channels[c]));
  return rgba;
}

Result<SlotImage> SlotImage::from_rgb(std::vector<TransientBuffer::Memory> channels) {
  if (channels.size() != 3) return std::unexpected(CoreError::InvalidBufferCount);
  // Taken before the loop moves channels[0] away; the opaque alpha channel is made to this size.
  const Size size = channels[0].size();
  Rgba rgba;
  for (std::size_t c = 0; c < 3; ++c) rgba.channels[c] = TransientBufferContainer::make_shared(std::move(channels[c]));
  rgba.channels[3] = filled(size, 1.0f);
  return rgba;
}

// Uses the size kept in the container, so it neither locks the buffer nor waits for one on disk.
// The first channel speaks for the image.
Size SlotImage::size() const {
  if (const Gray* g = gray()) return g->channel->size;
  return rgba()->channels[0]->size;
}

// One lost channel is enough. A channel that cannot be locked at once counts as not lost, so false
// is no promise that a later read succeeds.
bool SlotImage::lost() const {
  const auto channels = buffers();
  return std::any_of(channels.begin(), channels.end(), [](const SharedContainer& c) { return c->lost(); });
}

std::vector<SharedContainer> SlotImage::buffers() const {
  if (const Gray* g = gray()) return {g->channel};
  const auto& c = rgba()->channels;
  return {c.begin(), c.end()};
}

// The same kind returns an image sharing these buffers. Gray to RGBA repeats one handle for the
// three colours and reads no samples; RGBA to gray has to read them, so it can wait or fail.
Result<SlotImage> SlotImage::as_kind(bool want_rgba) const {
  if (is_rgba() == want_rgba) return *this;
  if (const Gray* g = gray()) return Rgba{{g->channel, g->channel, g->channel, filled(g->channel->size, 1.0f)}};

  const auto& channels = rgba()->channels;
  // Alpha has no part in the average, so it is not locked or brought back from disk.
  auto reads = transient_buffer::ChannelReads::read(std::span(channels).first(3));
  if (!reads) return std::unexpected(reads.error());
  const Size size = channels[0]->size;
  const std::uint64_t count = size.pixel_count();
  const float* r = (*reads)[0].samples.data();
  const float* g = (*reads)[1].samples.data();
  const float* b = (*reads)[2].samples.data();
  // Samples are at least the image's pixel count long; guard against a smaller channel anyway.
  const std::uint64_t readable =
      std::min({count, std::uint64_t((*reads)[0].samples.size()), std::uint64_t((*reads)[1].samples.size()),
                std::uint64_t((*reads)[2].samples.size())});
  // Not filled beforehand: the two loops below must together write every index of their piece.
  Samples gray = Samples::for_overwrite(count);
  float* out = gray.data();
  shared::parallel_pieces(count, shared::samples_per_piece, [&](std::size_t first, std::size_t last) {
    // With 10 pixels of which 6 are readable, the piece 4..8 averages 4 and 5 and zeroes 6 and 7.
    // The piece 8..10 averages none, and the max below keeps it from starting at 6, inside another
    // piece.
    const std::size_t end = std::min<std::size_t>(last, readable);
    // Float addition depends on its order, so regrouping the sum can change the last bit of a
    // result.
    for (std::size_t i = first; i < end; ++i) out[i] = ((r[i] + g[i]) + b[i]) / 3.0f;
    for (std::size_t i = std::max<std::size_t>(first, end); i < last; ++i) out[i] = 0.0f;
  });
  return Gray{TransientBufferContainer::make_shared({size.width, size.height, std::move(gray)})};
}

Result<std::vector<std::uint8_t>> SlotImage::to_u8() const {
  // Qualified, because the plain name would find this member function, which takes no sample.
  return bytes_of(*this, [](float v) { return slot_image::to_u8(v); });
}

Result<std::vector<std::uint8_t>> SlotImage::to_u8_linear() const {
  return bytes_of(*this, [](float v) { return slot_image::to_u8_linear(v); });
}

}  // namespace tavrel_core::slot_image
