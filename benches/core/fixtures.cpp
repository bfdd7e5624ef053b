/*
 * Builds repeatable inputs for the benchmarks: noise channels, a synthetic picture and PNG files
 * of it. One small generator drives everything random, and each caller starts it from a fixed or
 * given seed, so two calls with the same arguments give the same data. The four PNG writers differ
 * only in depth, colour type and extra chunks, and all go through one encoder function that builds
 * the file in memory and then saves it. Failures to encode or write come back as false, while a
 * temporary folder that cannot be made ends the process.
 */
#include "fixtures.hpp"

#include <spng.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

namespace tavrel_benches {

namespace {

std::uint64_t splitmix(std::uint64_t& state) {
  // The caller's state moves on here, so successive calls give a sequence; the steps below only
  // scramble a copy.
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

std::vector<float> noise(std::uint64_t count, std::uint64_t seed, float low, float high) {
  std::vector<float> samples(count);
  std::uint64_t state = seed;
  for (float& s : samples) {
    // The shift keeps 24 bits, which a float holds exactly, so `unit` runs from 0 to 1 - 2^-24.
    const float unit = static_cast<float>(splitmix(state) >> 40) / static_cast<float>(1 << 24);
    s = low + unit * (high - low);
  }
  return samples;
}

tavrel_core::TransientBuffer::Memory noise_channel(Size size, std::uint64_t seed) {
  return {size.width, size.height, noise(size.pixel_count(), seed)};
}

SlotImage gray_noise(Size size, std::uint64_t seed) {
  return SlotImage::Gray{tavrel_core::TransientBufferContainer::make_shared(noise_channel(size, seed))};
}

SlotImage rgba_noise(Size size, std::uint64_t seed) {
  SlotImage::Rgba rgba;
  // Each channel gets its own seed: seed 9 gives 9, 10, 11 and 12, and the first channel equals
  // that of gray_noise with seed 9.
  for (std::uint64_t c = 0; c < 4; ++c)
    rgba.channels[c] = tavrel_core::TransientBufferContainer::make_shared(noise_channel(size, seed + c));
  return rgba;
}

std::vector<std::uint8_t> picture(Size size, int channels) {
  std::vector<std::uint8_t> pixels(size.pixel_count() * static_cast<std::uint64_t>(channels));
  std::uint64_t state = 7;
  std::size_t i = 0;
  for (std::uint32_t y = 0; y < size.height; ++y) {
    const float v = static_cast<float>(y) / static_cast<float>(size.height);
    for (std::uint32_t x = 0; x < size.width; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(size.width);
      const float wave = std::sin(u * 17.0f + std::cos(v * 11.0f) * 3.0f) * std::cos(v * 13.0f - u * 5.0f);
      for (int c = 0; c < channels; ++c) {
        // `wave` stays within -1 to 1, so a fourth channel lies between 0.8 and 1.0, nearly
        // opaque. The wave weakens from channel to channel: 0.35, 0.245, 0.14.
        const float base = c == 3 ? 0.9f + 0.1f * wave : 0.5f + 0.35f * wave * (1.0f - 0.3f * static_cast<float>(c)) +
                                                              0.1f * (c == 0 ? u : c == 1 ? v : u * v);
        const float grain = static_cast<float>(splitmix(state) & 7) - 3.5f;
        // Alpha can reach 255 + 3.5 = 258.5, and converting a float beyond the byte's range is
        // undefined, so the clamp must come before the cast.
        const float byte = std::clamp(base * 255.0f + grain, 0.0f, 255.0f);
        pixels[i++] = static_cast<std::uint8_t>(byte);
      }
    }
  }
  return pixels;
}

bool save_file(const std::filesystem::path& path, const void* data, std::size_t length) {
  // Opening truncates, so a file already at this path is replaced rather than appended to.
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
  return static_cast<bool>(out);
}

namespace {

// The chunks image tools write beside the pixels: gamma, chromaticities, the physical
// size, a background colour and text. None of them changes a pixel. The encoder keeps
// pointers to the texts until it has written them.
struct ToolChunks {
  std::string created = "2026-12-30T10:15:00+00:00";
  std::string modified = "2026-12-30T10:15:02+00:00";

  void add_to(spng_ctx* ctx) {
    spng_set_gama(ctx, 1.0 / 2.2);
    spng_chrm chrm{0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
    spng_set_chrm(ctx, &chrm);
    spng_phys phys{2835, 2835, 1};
    spng_set_phys(ctx, &phys);
    spng_bkgd bkgd{0, 255, 255, 255, 0};
    spng_set_bkgd(ctx, &bkgd);
    spng_text text[2] = {};
    const std::pair<const char*, std::string*> entries[] = {{"date:create", &created}, {"date:modify", &modified}};
    for (std::size_t i = 0; i < 2; ++i) {
      std::strcpy(text[i].keyword, entries[i].first);
      text[i].type = SPNG_TEXT;
      text[i].text = entries[i].second->data();
      text[i].length = entries[i].second->size();
    }
    spng_set_text(ctx, text, 2);
  }
};

// Encodes `pixels` (big-endian samples when 16-bit) as a PNG file at the encoder's defaults,
// with the chunks of ToolChunks when `tool_chunks` is set.
bool write_png(const std::filesystem::path& path, Size size, std::uint8_t color_type, std::uint8_t bit_depth,
               const std::vector<std::uint8_t>& pixels, bool tool_chunks = false) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = size.width;
  ihdr.height = size.height;
  ihdr.bit_depth = bit_depth;
  ihdr.color_type = color_type;
  spng_set_ihdr(ctx, &ihdr);
  // Declared outside the condition so that its strings outlive the encode call below.
  ToolChunks chunks;
  if (tool_chunks) chunks.add_to(ctx);
  // Raw format takes 16-bit samples as big-endian bytes, the order `widened` produces; the PNG
  // format would expect them in host order.
  const int format = bit_depth == 16 ? SPNG_FMT_RAW : SPNG_FMT_PNG;
  bool ok = spng_encode_image(ctx, pixels.data(), pixels.size(), format, SPNG_ENCODE_FINALIZE) == 0;
  std::size_t length = 0;
  int rc = 0;
  void* png = ok ? spng_get_png_buffer(ctx, &length, &rc) : nullptr;
  ok = png != nullptr && save_file(path, png, length);
  // The buffer fetched from the encoder belongs to the caller, so it is freed apart from the
  // context; on failure it is null, which free accepts.
  std::free(png);
  spng_ctx_free(ctx);
  return ok;
}

}  // namespace

bool write_rgb_png(const std::filesystem::path& path, Size size, const std::vector<std::uint8_t>& rgb) {
  return write_png(path, size, SPNG_COLOR_TYPE_TRUECOLOR, 8, rgb);
}

bool write_rgb_png_as_tools_do(const std::filesystem::path& path, Size size, const std::vector<std::uint8_t>& rgb) {
  return write_png(path, size, SPNG_COLOR_TYPE_TRUECOLOR, 8, rgb, true);
}

namespace {

// Four bytes a pixel widened to 16 bits with grain in the low byte.
std::vector<std::uint8_t> widened(const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> wide(rgba.size() * 2);
  std::uint64_t state = 11;
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    // High byte first: 0x12 with grain 0x9a becomes the sample 0x129a.
    wide[2 * i] = rgba[i];
    wide[2 * i + 1] = static_cast<std::uint8_t>(splitmix(state));
  }
  return wide;
}

}  // namespace

bool write_rgba16_png(const std::filesystem::path& path, Size size, const std::vector<std::uint8_t>& rgba) {
  return write_png(path, size, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, widened(rgba));
}

bool write_rgba16_png_as_tools_do(const std::filesystem::path& path, Size size, const std::vector<std::uint8_t>& rgba) {
  return write_png(path, size, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, widened(rgba), true);
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrel_bench_XXXXXX").string();
  // mkdtemp creates the folder and replaces the X's in place, so `pattern` holds the real name
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error code overload reports a failed removal without throwing, which would terminate the
  // process from a destructor. A forked child that leaves through `_exit` skips this, so the
  // parent does the removal.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tavrel_benches
