// PNG assets through libspng; kept to this one function so the core's codec can replace it.
#include <spng.h>

#include <fmt/format.h>

#include <memory>

#include "shell/image.hpp"

namespace shell {

std::expected<Image, std::string> decode_png(const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) return std::unexpected(std::string("out of memory"));
  // Refuse absurd headers before allocating for them.
  spng_set_image_limits(ctx.get(), 1u << 15, 1u << 15);
  spng_set_chunk_limits(ctx.get(), 1u << 26, 1u << 26);
  auto fail = [](int err) { return std::unexpected(fmt::format("PNG: {}", spng_strerror(err))); };
  if (int err = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) return fail(err);
  spng_ihdr ihdr{};
  if (int err = spng_get_ihdr(ctx.get(), &ihdr)) return fail(err);
  std::size_t size = 0;
  if (int err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return fail(err);
  std::vector<std::uint8_t> rgba(size);
  if (int err = spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
    return fail(err);
  }
  return Image::from_rgba8(ihdr.width, ihdr.height, std::move(rgba), ColorSpace::Srgb);
}

}  // namespace shell
