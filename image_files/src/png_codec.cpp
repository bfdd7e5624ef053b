#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "format_codecs.hpp"

namespace image_files::codecs {

namespace {

struct CtxDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;

Error spng_error(const char* what, int code) { return Error::image(fmt::format("{}: {}", what, spng_strerror(code))); }

// The channels a PNG holds once its palette and transparency chunk are applied.
std::uint8_t channels_of(const spng_ihdr& ihdr, bool has_trns) {
  switch (ihdr.color_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE:
      return has_trns ? 2 : 1;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
      return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR:
      return has_trns ? 4 : 3;
    case SPNG_COLOR_TYPE_INDEXED:
      return has_trns ? 4 : 3;
    default:
      return 4;
  }
}

// Hands the library the file without its ancillary chunks other than tRNS. Text, profiles
// and the like are never used, and the library would inflate and keep them (a few
// kilobytes of compressed text can claim megabytes); this way what it keeps is bounded by
// the pixels and a palette. Critical chunks all pass, so unknown ones are still errors.
struct ChunkFilter {
  Bytes file;
  std::size_t position = 0;
  std::size_t chunk_left = 0;  // bytes of the chunk being passed on, header to checksum

  static bool kept(const std::uint8_t* type) {
    const bool critical = (type[0] & 0x20) == 0;
    return critical || std::memcmp(type, "tRNS", 4) == 0;
  }

  // Moves past dropped chunks to the next byte to pass on.
  void next_chunk() {
    while (chunk_left == 0 && position + 8 <= file.size()) {
      const std::uint8_t* p = file.data() + position;
      const std::uint64_t length =
          std::uint64_t{p[0]} << 24 | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 8 | p[3];
      const std::uint64_t whole = length + 12;
      if (kept(p + 4)) {
        chunk_left = static_cast<std::size_t>(std::min<std::uint64_t>(whole, file.size() - position));
      } else {
        position = static_cast<std::size_t>(std::min<std::uint64_t>(position + whole, file.size()));
      }
    }
    // A partial chunk header at the end is passed on for the library to call truncated.
    if (chunk_left == 0) chunk_left = file.size() - position;
  }

  static int read(spng_ctx*, void* user, void* destination, std::size_t length) {
    auto* f = static_cast<ChunkFilter*>(user);
    auto* out = static_cast<std::uint8_t*>(destination);
    while (length > 0) {
      if (f->position < 8) {
        f->chunk_left = 8 - f->position;  // the signature
      } else if (f->chunk_left == 0) {
        f->next_chunk();
      }
      if (f->chunk_left == 0) return SPNG_IO_EOF;
      const std::size_t n = std::min(length, f->chunk_left);
      std::memcpy(out, f->file.data() + f->position, n);
      f->position += n;
      f->chunk_left -= n;
      out += n;
      length -= n;
    }
    return 0;
  }
};

// The library widens and narrows 16-bit samples by their high byte; we round instead.
std::vector<std::uint8_t> rounded_from_16_bit(const std::vector<std::uint8_t>& rgba16) {
  std::vector<std::uint8_t> rgba(rgba16.size() / 2);
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    std::uint16_t v = 0;
    std::memcpy(&v, &rgba16[i * 2], 2);
    rgba[i] = to_8_bit(v);
  }
  return rgba;
}

}  // namespace

Result<DecodedImage> decode_png(Bytes file) {
  constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
    return std::unexpected(Error::image("not a PNG file"));
  }
  Ctx ctx(spng_ctx_new(0));
  if (!ctx) return std::unexpected(Error::image("out of memory"));
  // No chunk is longer than its file, and what is kept of the chunks is a palette at most
  // (the library wants the second limit no lower than the first).
  const std::size_t chunk_limit = std::min<std::size_t>(file.size(), 0x7fffffff);
  if (int rc = spng_set_chunk_limits(ctx.get(), chunk_limit, std::max<std::size_t>(chunk_limit, 1 << 20)); rc != 0) {
    return std::unexpected(spng_error("bad PNG file", rc));
  }
  ChunkFilter filter{file, 0, 0};
  if (int rc = spng_set_png_stream(ctx.get(), &ChunkFilter::read, &filter); rc != 0) {
    return std::unexpected(spng_error("not a PNG file", rc));
  }
  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) return std::unexpected(spng_error("bad PNG header", rc));
  if (auto ok = check_decoded_size(ihdr.width, ihdr.height, file.size()); !ok) return std::unexpected(ok.error());

  spng_trns trns{};
  const int trns_rc = spng_get_trns(ctx.get(), &trns);
  if (trns_rc != 0 && trns_rc != SPNG_ECHUNKAVAIL) return std::unexpected(spng_error("bad PNG file", trns_rc));
  const std::uint8_t channels = channels_of(ihdr, trns_rc == 0);

  // Decoding to RGBA lets the library unpack low bit depths and apply palettes and the
  // transparency chunk; we then keep the file's own channels.
  const bool wide = ihdr.bit_depth == 16;
  const int format = wide ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
  std::size_t decoded_size = 0;
  if (int rc = spng_decoded_image_size(ctx.get(), format, &decoded_size); rc != 0) {
    return std::unexpected(spng_error("bad PNG file", rc));
  }
  std::vector<std::uint8_t> rgba(decoded_size);
  if (int rc = spng_decode_image(ctx.get(), rgba.data(), rgba.size(), format, SPNG_DECODE_TRNS); rc != 0) {
    return std::unexpected(spng_error("corrupt PNG file", rc));
  }
  if (wide) rgba = rounded_from_16_bit(rgba);

  DecodedImage image{Size{ihdr.width, ihdr.height}, channels, {}};
  if (channels == 4) {
    image.pixels = std::move(rgba);
    return image;
  }
  const std::size_t pixels = rgba.size() / 4;
  image.pixels.resize(pixels * channels);
  std::uint8_t* out = image.pixels.data();
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* px = &rgba[i * 4];
    switch (channels) {
      case 1:
        *out++ = px[0];
        break;
      case 2:
        *out++ = px[0];
        *out++ = px[3];
        break;
      default:
        *out++ = px[0];
        *out++ = px[1];
        *out++ = px[2];
        break;
    }
  }
  return image;
}

Result<std::vector<std::uint8_t>> encode_png(Size size, std::span<const std::uint8_t> rgba) {
  Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return std::unexpected(Error::image("out of memory"));
  if (int rc = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1); rc != 0) {
    return std::unexpected(spng_error("cannot save PNG", rc));
  }
  spng_ihdr ihdr{};
  ihdr.width = size.width;
  ihdr.height = size.height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (int rc = spng_set_ihdr(ctx.get(), &ihdr); rc != 0) return std::unexpected(spng_error("cannot save PNG", rc));
  if (int rc = spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE); rc != 0) {
    return std::unexpected(spng_error("cannot save PNG", rc));
  }
  std::size_t length = 0;
  int rc = 0;
  std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(ctx.get(), &length, &rc), &std::free);
  if (!buffer) return std::unexpected(spng_error("cannot save PNG", rc));
  const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

}  // namespace image_files::codecs
