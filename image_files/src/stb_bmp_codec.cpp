#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "format_codecs.hpp"

namespace image_files::codecs {

namespace {

// The file in memory, fed to the library through its callbacks so that we see when it
// asks for bytes past the end: the library pads a short file with zeros instead of failing.
struct Reader {
  Bytes file;
  std::size_t position = 0;
  bool overran = false;

  static int read(void* user, char* data, int size) {
    auto* r = static_cast<Reader*>(user);
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(size, 0)), r->file.size() - r->position);
    if (n == 0 && size > 0) r->overran = true;
    std::memcpy(data, r->file.data() + r->position, n);
    r->position += n;
    return static_cast<int>(n);
  }
  static void skip(void* user, int n) {
    auto* r = static_cast<Reader*>(user);
    if (n < 0) {
      r->position -= std::min<std::size_t>(r->position, static_cast<std::size_t>(-static_cast<long long>(n)));
      return;
    }
    if (static_cast<std::size_t>(n) > r->file.size() - r->position) r->overran = true;
    r->position = std::min(r->file.size(), r->position + static_cast<std::size_t>(n));
  }
  static int eof(void* user) {
    auto* r = static_cast<Reader*>(user);
    return r->position >= r->file.size() ? 1 : 0;
  }
  static constexpr stbi_io_callbacks callbacks{&Reader::read, &Reader::skip, &Reader::eof};
};

}  // namespace

Result<DecodedImage> decode_stb_bmp(Bytes file) {
  int width = 0, height = 0, channels = 0;
  Reader header{file, 0, false};
  if (!stbi_info_from_callbacks(&Reader::callbacks, &header, &width, &height, &channels) || header.overran) {
    return std::unexpected(Error::image("bad BMP header"));
  }
  // The library reports the height of a top-down BMP negated. It allocates all pixels
  // before it reads them; uncompressed rows of 1 bit hold 8 pixels a byte.
  const auto side = [](int v) { return static_cast<std::uint64_t>(std::abs(static_cast<long long>(v))); };
  if (auto ok = check_decoded_size(side(width), side(height), file.size(), 8); !ok) return std::unexpected(ok.error());
  Reader body{file, 0, false};
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_callbacks(&Reader::callbacks, &body, &width, &height, &channels, 0), &stbi_image_free);
  if (!pixels) return std::unexpected(Error::image(std::string("corrupt BMP file: ") + stbi_failure_reason()));
  if (body.overran) return std::unexpected(Error::image("truncated BMP file"));
  if (channels < 1 || channels > 4) return std::unexpected(Error::image("unsupported BMP layout"));

  DecodedImage image{Size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)},
                     static_cast<std::uint8_t>(channels),
                     {}};
  const std::size_t count = image.size.pixel_count() * image.channels;
  image.pixels.assign(pixels.get(), pixels.get() + count);
  return image;
}

}  // namespace image_files::codecs
