#include <spng.h>

#include <memory>

#include <fmt/format.h>

#include "format_codecs.hpp"

namespace image_files::codecs {

namespace {

struct CtxDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;

Error spng_error(const char* what, int code) {
  return Error::image(fmt::format("{}: {}", what, spng_strerror(code)));
}

// The channels a PNG holds once its palette and transparency chunk are applied.
std::uint8_t channels_of(const spng_ihdr& ihdr, bool has_trns) {
  switch (ihdr.color_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE: return has_trns ? 2 : 1;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR: return has_trns ? 4 : 3;
    case SPNG_COLOR_TYPE_INDEXED: return has_trns ? 4 : 3;
    default: return 4;
  }
}

}  // namespace

Result<DecodedImage> decode_png(Bytes file) {
  constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
    return std::unexpected(Error::image("not a PNG file"));
  }
  Ctx ctx(spng_ctx_new(0));
  if (!ctx) return std::unexpected(Error::image("out of memory"));
  spng_set_chunk_limits(ctx.get(), file.size(), file.size());
  if (int rc = spng_set_png_buffer(ctx.get(), file.data(), file.size()); rc != 0) {
    return std::unexpected(spng_error("not a PNG file", rc));
  }
  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) return std::unexpected(spng_error("bad PNG header", rc));
  if (auto ok = check_decoded_size(ihdr.width, ihdr.height, file.size()); !ok) return std::unexpected(ok.error());

  spng_trns trns{};
  const bool has_trns = spng_get_trns(ctx.get(), &trns) == 0;
  const std::uint8_t channels = channels_of(ihdr, has_trns);

  // Decoding to RGBA8 lets the library unpack low bit depths, scale 16-bit samples and
  // apply palettes; we then keep the file's own channels.
  std::size_t rgba_size = 0;
  if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &rgba_size); rc != 0) {
    return std::unexpected(spng_error("bad PNG file", rc));
  }
  std::vector<std::uint8_t> rgba(rgba_size);
  if (int rc = spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS); rc != 0) {
    return std::unexpected(spng_error("corrupt PNG file", rc));
  }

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
      case 1: *out++ = px[0]; break;
      case 2: *out++ = px[0]; *out++ = px[3]; break;
      default: *out++ = px[0]; *out++ = px[1]; *out++ = px[2]; break;
    }
  }
  return image;
}

Result<std::vector<std::uint8_t>> encode_png(Size size, std::span<const std::uint8_t> rgba) {
  if (size.width == 0 || size.height == 0) return std::unexpected(Error::image("cannot save an image without pixels"));
  if (rgba.size() != size.pixel_count() * 4) {
    return std::unexpected(Error::image("pixel data does not match the image size"));
  }
  Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return std::unexpected(Error::image("out of memory"));
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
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
