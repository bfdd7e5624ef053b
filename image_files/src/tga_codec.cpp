// TGA, decoded here straight into the result: the general-purpose decoder we used took
// three times as long (a byte at a time through its reader, then a copy) and ignored the
// right-to-left flag.

#include <algorithm>
#include <array>
#include <cstring>

#include "format_codecs.hpp"

namespace image_files::codecs {

namespace {

// How one stored pixel (or colour map entry) becomes our samples.
enum class Kind { Gray8, GrayAlpha16, Bgr15, Bgr24, Bgra32, Indexed8, Indexed16 };

struct Palette {
  std::vector<std::array<std::uint8_t, 4>> entries;
  std::uint32_t first = 0;  // the index of the first entry
};

std::uint8_t five_bits(unsigned v) { return static_cast<std::uint8_t>((v & 31) * 255 / 31); }

template <Kind K>
void convert(const std::uint8_t* in, std::uint8_t* out, const Palette& palette, std::size_t channels) {
  if constexpr (K == Kind::Gray8) {
    out[0] = in[0];
  } else if constexpr (K == Kind::GrayAlpha16) {
    out[0] = in[0], out[1] = in[1];
  } else if constexpr (K == Kind::Bgr15) {
    // 5 bits each, blue lowest; the top bit is an attribute, not alpha.
    const unsigned v = in[0] | unsigned{in[1]} << 8;
    out[0] = five_bits(v >> 10), out[1] = five_bits(v >> 5), out[2] = five_bits(v);
  } else if constexpr (K == Kind::Bgr24) {
    out[0] = in[2], out[1] = in[1], out[2] = in[0];
  } else if constexpr (K == Kind::Bgra32) {
    out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3];
  } else {
    const std::uint32_t index = K == Kind::Indexed8 ? in[0] : (in[0] | std::uint32_t{in[1]} << 8);
    // Indices outside the map are black.
    static constexpr std::array<std::uint8_t, 4> black = {0, 0, 0, 255};
    const auto& entry = index >= palette.first && index - palette.first < palette.entries.size()
                            ? palette.entries[index - palette.first]
                            : black;
    std::memcpy(out, entry.data(), channels);
  }
}

struct Target {
  std::uint8_t* pixels;
  std::uint32_t width, height;
  std::size_t channels;
  bool top_down, right_to_left;

  // Where pixel x of the row stored `row`-th goes, and the step to the next one.
  std::uint8_t* row_start(std::uint32_t row) const {
    const std::uint32_t y = top_down ? row : height - 1 - row;
    return pixels + (std::size_t{y} * width + (right_to_left ? width - 1 : 0)) * channels;
  }
  std::ptrdiff_t step() const {
    return right_to_left ? -static_cast<std::ptrdiff_t>(channels) : static_cast<std::ptrdiff_t>(channels);
  }
};

template <Kind K>
bool read_raw(Bytes data, std::size_t in_bytes, const Palette& palette, const Target& t) {
  if (data.size() / in_bytes < std::size_t{t.width} * t.height) return false;
  const std::uint8_t* in = data.data();
  const std::ptrdiff_t step = t.step();
  for (std::uint32_t row = 0; row < t.height; ++row) {
    std::uint8_t* out = t.row_start(row);
    for (std::uint32_t x = 0; x < t.width; ++x, in += in_bytes, out += step) convert<K>(in, out, palette, t.channels);
  }
  return true;
}

// Packets of up to 128 pixels: a header byte with the top bit set repeats the one pixel
// after it, otherwise that many pixels follow as stored. Packets may cross rows; pixels
// past the last row are dropped.
template <Kind K>
bool read_rle(Bytes data, std::size_t in_bytes, const Palette& palette, const Target& t) {
  std::size_t at = 0;
  std::uint32_t row = 0, x = 0;
  std::uint8_t* out = t.row_start(0);
  const std::ptrdiff_t step = t.step();
  std::uint8_t repeated[4];
  while (row < t.height) {
    if (at >= data.size()) return false;
    const std::uint8_t header = data[at++];
    std::uint32_t count = (header & 0x7fu) + 1;
    const bool run = (header & 0x80) != 0;
    if (data.size() - at < (run ? 1 : count) * in_bytes) return false;
    if (run) {
      convert<K>(&data[at], repeated, palette, t.channels);
      at += in_bytes;
    }
    while (count > 0 && row < t.height) {
      const std::uint32_t n = std::min(count, t.width - x);
      for (std::uint32_t i = 0; i < n; ++i, out += step) {
        if (run) {
          std::memcpy(out, repeated, t.channels);
        } else {
          convert<K>(&data[at], out, palette, t.channels);
          at += in_bytes;
        }
      }
      count -= n;
      x += n;
      if (x == t.width) {
        x = 0;
        if (++row < t.height) out = t.row_start(row);
      }
    }
    if (!run) at += std::size_t{count} * in_bytes;  // the dropped pixels
  }
  return true;
}

template <Kind K>
bool read_pixels(Bytes data, bool rle, std::size_t in_bytes, const Palette& palette, const Target& t) {
  return rle ? read_rle<K>(data, in_bytes, palette, t) : read_raw<K>(data, in_bytes, palette, t);
}

bool is_depth(std::uint8_t bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// TGA has no signature; this is the header check that keeps PNG or JPEG content in a
// .tga file from being decoded as what it really is.
bool looks_like_tga(Bytes file) {
  if (file.size() < 18) return false;
  const std::uint8_t colormap_type = file[1];
  const std::uint8_t image_type = file[2];
  const bool mapped = image_type == 1 || image_type == 9;
  const bool unmapped = image_type == 2 || image_type == 3 || image_type == 10 || image_type == 11;
  // A colour map may come with an image that does not use it.
  if (colormap_type == 1) {
    if (!(mapped || unmapped) || !is_depth(file[7])) return false;
  } else if (colormap_type != 0 || !unmapped) {
    return false;
  }
  return is_depth(file[16]);
}

std::uint16_t le16(Bytes file, std::size_t at) { return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8); }

// The kind, stored bytes and our channels of a colour depth.
struct Format {
  Kind kind;
  std::size_t bytes;
  std::uint8_t channels;
};

std::optional<Format> colour_format(std::uint8_t depth) {
  switch (depth) {
    case 15:
    case 16:
      return Format{Kind::Bgr15, 2, 3};
    case 24:
      return Format{Kind::Bgr24, 3, 3};
    case 32:
      return Format{Kind::Bgra32, 4, 4};
    default:
      return std::nullopt;
  }
}

}  // namespace

Result<DecodedImage> decode_tga(Bytes file) {
  if (!looks_like_tga(file)) return std::unexpected(Error::image("not a TGA file"));
  const std::uint8_t image_type = file[2];
  const std::uint8_t depth = file[16];
  const std::uint8_t descriptor = file[17];
  const std::uint32_t width = le16(file, 12), height = le16(file, 14);
  // A run of 128 pixels takes two bytes.
  if (auto ok = check_decoded_size(width, height, file.size(), 64); !ok) return std::unexpected(ok.error());

  std::size_t at = 18 + std::size_t{file[0]};  // past the image id
  Palette palette;
  std::optional<Format> format;
  const bool mapped = image_type == 1 || image_type == 9;
  if (file[1] == 1 && !mapped) {
    const auto entry = colour_format(file[7]);
    if (!entry) return std::unexpected(Error::image("unsupported TGA layout"));
    at += std::size_t{le16(file, 5)} * entry->bytes;  // a map the image does not use
  }
  if (mapped) {
    const auto entry = colour_format(file[7]);
    if (!entry || (depth != 8 && depth != 16)) return std::unexpected(Error::image("unsupported TGA layout"));
    palette.first = le16(file, 3);
    const std::size_t count = le16(file, 5);
    if (file.size() < at + count * entry->bytes) return std::unexpected(Error::image("truncated TGA file"));
    palette.entries.resize(count, {0, 0, 0, 255});
    for (std::size_t i = 0; i < count; ++i, at += entry->bytes) {
      const std::uint8_t* in = &file[at];
      auto* out = palette.entries[i].data();
      switch (entry->kind) {
        case Kind::Bgr15:
          convert<Kind::Bgr15>(in, out, palette, 3);
          break;
        case Kind::Bgr24:
          convert<Kind::Bgr24>(in, out, palette, 3);
          break;
        default:
          convert<Kind::Bgra32>(in, out, palette, 4);
          break;
      }
    }
    format = Format{depth == 8 ? Kind::Indexed8 : Kind::Indexed16, depth / 8u, entry->channels};
  } else if (image_type == 3 || image_type == 11) {
    if (depth == 8) format = Format{Kind::Gray8, 1, 1};
    if (depth == 16) format = Format{Kind::GrayAlpha16, 2, 2};
  } else {
    format = colour_format(depth);
  }
  if (!format) return std::unexpected(Error::image("unsupported TGA layout"));

  DecodedImage image{Size{width, height}, format->channels, {}};
  image.pixels.resize(image.size.pixel_count() * format->channels);
  const Target target{image.pixels.data(),     width, height, format->channels, (descriptor & 0x20) != 0,
                      (descriptor & 0x10) != 0};
  const Bytes data = at <= file.size() ? file.subspan(at) : Bytes{};
  const bool rle = (image_type & 8) != 0;
  bool complete = false;
  switch (format->kind) {
    case Kind::Gray8:
      complete = read_pixels<Kind::Gray8>(data, rle, format->bytes, palette, target);
      break;
    case Kind::GrayAlpha16:
      complete = read_pixels<Kind::GrayAlpha16>(data, rle, format->bytes, palette, target);
      break;
    case Kind::Bgr15:
      complete = read_pixels<Kind::Bgr15>(data, rle, format->bytes, palette, target);
      break;
    case Kind::Bgr24:
      complete = read_pixels<Kind::Bgr24>(data, rle, format->bytes, palette, target);
      break;
    case Kind::Bgra32:
      complete = read_pixels<Kind::Bgra32>(data, rle, format->bytes, palette, target);
      break;
    case Kind::Indexed8:
      complete = read_pixels<Kind::Indexed8>(data, rle, format->bytes, palette, target);
      break;
    case Kind::Indexed16:
      complete = read_pixels<Kind::Indexed16>(data, rle, format->bytes, palette, target);
      break;
  }
  if (!complete) return std::unexpected(Error::image("truncated TGA file"));
  return image;
}

}  // namespace image_files::codecs
