#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "format_codecs.hpp"

namespace image_files::codecs {

namespace {

bool starts_with(Bytes file, const char* magic) {
  const std::size_t n = std::strlen(magic);
  return file.size() >= n && std::memcmp(file.data(), magic, n) == 0;
}

bool is_tga_depth(std::uint8_t bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// TGA has no signature; this is the header check that keeps PNG or JPEG content in a
// .tga file from being decoded as what it really is.
bool looks_like_tga(Bytes file) {
  if (file.size() < 18) return false;
  const std::uint8_t colormap_type = file[1];
  const std::uint8_t image_type = file[2];
  if (colormap_type == 1) {
    if (image_type != 1 && image_type != 9) return false;
    if (!is_tga_depth(file[7])) return false;
  } else if (colormap_type == 0) {
    if (image_type != 2 && image_type != 3 && image_type != 10 && image_type != 11) return false;
  } else {
    return false;
  }
  return is_tga_depth(file[16]);
}

bool has_signature(Bytes file, StbFormat format) {
  switch (format) {
    case StbFormat::Bmp: return starts_with(file, "BM");
    case StbFormat::Gif: return starts_with(file, "GIF87a") || starts_with(file, "GIF89a");
    case StbFormat::Tga: return looks_like_tga(file);
  }
  return false;
}

// The most pixels a byte of the file can hold. The library allocates all pixels before it
// reads them, so a short file claiming a huge size must be refused by this bound.
std::uint64_t pixels_per_byte(StbFormat format) {
  switch (format) {
    case StbFormat::Bmp: return 8;  // 1-bit rows; the library reads no run-length BMPs
    case StbFormat::Tga: return 64;  // a run of 128 pixels in two bytes
    case StbFormat::Gif: break;      // the canvas may be larger than the frames it holds
  }
  return max_pixels_per_byte;
}

const char* format_name(StbFormat format) {
  switch (format) {
    case StbFormat::Bmp: return "BMP";
    case StbFormat::Gif: return "GIF";
    case StbFormat::Tga: return "TGA";
  }
  return "image";
}

// The file in memory, fed to the library through its callbacks so that we see when it
// asks for bytes past the end: the library pads a short file with zeros instead of failing.
struct Reader {
  Bytes file;
  std::size_t position = 0;
  bool overran = false;

  static int read(void* user, char* data, int size) {
    auto* r = static_cast<Reader*>(user);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(size, 0)), r->file.size() - r->position);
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

Result<DecodedImage> decode_stb(Bytes file, StbFormat format) {
  const std::string name = format_name(format);
  if (!has_signature(file, format)) return std::unexpected(Error::image("not a " + name + " file"));

  int width = 0, height = 0, channels = 0;
  Reader header{file, 0, false};
  if (!stbi_info_from_callbacks(&Reader::callbacks, &header, &width, &height, &channels) || header.overran) {
    return std::unexpected(Error::image("bad " + name + " header"));
  }
  // The library reports the height of a top-down BMP negated.
  const auto side = [](int v) { return static_cast<std::uint64_t>(std::abs(static_cast<long long>(v))); };
  if (auto ok = check_decoded_size(side(width), side(height), file.size(), pixels_per_byte(format)); !ok) {
    return std::unexpected(ok.error());
  }
  Reader body{file, 0, false};
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_callbacks(&Reader::callbacks, &body, &width, &height, &channels, 0), &stbi_image_free);
  if (!pixels) return std::unexpected(Error::image("corrupt " + name + " file: " + stbi_failure_reason()));
  if (body.overran) return std::unexpected(Error::image("truncated " + name + " file"));
  if (channels < 1 || channels > 4) return std::unexpected(Error::image("unsupported " + name + " layout"));

  DecodedImage image{Size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)},
                     static_cast<std::uint8_t>(channels), {}};
  const std::size_t count = image.size.pixel_count() * image.channels;
  image.pixels.assign(pixels.get(), pixels.get() + count);
  return image;
}

}  // namespace image_files::codecs
