// BMP: stb reads the uncompressed layouts; run-length encoded files (which stb refuses) are
// decoded here, and the header decides whether a 32-bit file has alpha.

#include <algorithm>
#include <cstring>

#include "format_codecs.hpp"

namespace image_files::codecs {

namespace {

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

std::uint32_t le32(Bytes file, std::size_t at) {
  return std::uint32_t{file[at]} | std::uint32_t{file[at + 1]} << 8 | std::uint32_t{file[at + 2]} << 16 |
         std::uint32_t{file[at + 3]} << 24;
}
std::uint16_t le16(Bytes file, std::size_t at) { return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8); }

struct Header {
  std::uint32_t data_offset = 0;
  std::uint32_t header_size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored from the top
  std::uint16_t bits = 0;
  std::uint32_t compression = Rgb;
  std::uint32_t colours_used = 0;
  bool alpha_declared = false;
};

Result<Header> read_header(Bytes file) {
  if (file.size() < 26) return std::unexpected(Error::image("bad BMP header"));
  Header h;
  h.data_offset = le32(file, 10);
  h.header_size = le32(file, 14);
  if (h.header_size == 12) {  // the oldest header: 16-bit sizes, no compression
    h.width = static_cast<std::int16_t>(le16(file, 18));
    h.height = static_cast<std::int16_t>(le16(file, 20));
    h.bits = le16(file, 24);
    return h;
  }
  if (h.header_size < 40 || file.size() < 54) return std::unexpected(Error::image("bad BMP header"));
  h.width = static_cast<std::int32_t>(le32(file, 18));
  h.height = static_cast<std::int32_t>(le32(file, 22));
  h.bits = le16(file, 28);
  h.compression = le32(file, 30);
  h.colours_used = le32(file, 46);
  // The alpha mask follows the colour masks, inside a header of 56 bytes or more, or after
  // a 40-byte one for the alpha variant of bit fields. Without one the fourth byte of a
  // 32-bit pixel is padding.
  const bool has_alpha_mask = (h.compression == BitFields && h.header_size >= 56) || h.compression == AlphaBitFields;
  h.alpha_declared = has_alpha_mask && file.size() >= 70 && le32(file, 66) != 0;
  return h;
}

// Run-length encoded 8- or 4-bit palette indices, row by row from the bottom: a count and a
// value repeat the value (4-bit: its two halves in turn); a zero count and then 0 ends the
// row, 1 ends the image, 2 moves right and up by the next two bytes, and n > 2 precedes n
// literal indices, padded to an even number of bytes. Pixels never written are index 0.
Result<DecodedImage> decode_rle(Bytes file, const Header& h) {
  const bool four = h.compression == Rle4;
  if (h.bits != (four ? 4 : 8)) return std::unexpected(Error::image("bad BMP header"));
  const std::uint64_t width = static_cast<std::uint64_t>(h.width);
  const std::uint64_t height = static_cast<std::uint64_t>(h.height < 0 ? -h.height : h.height);
  if (h.width <= 0) return std::unexpected(Error::image("bad BMP header"));
  // A move is 4 bytes for up to 255 rows, so the file size bounds the pixels only loosely.
  if (auto ok = check_decoded_size(width, height, file.size()); !ok) return std::unexpected(ok.error());

  const std::size_t palette_at = 14 + std::size_t{h.header_size};
  const std::uint32_t max_entries = 1u << h.bits;
  const std::uint32_t entries = h.colours_used == 0 ? max_entries : std::min(h.colours_used, max_entries);
  if (h.data_offset > file.size() || palette_at + std::size_t{entries} * 4 > h.data_offset) {
    return std::unexpected(Error::image("bad BMP palette"));
  }
  std::uint8_t palette[256][3] = {};  // indices past the palette are black
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint8_t* bgr = &file[palette_at + i * 4];
    palette[i][0] = bgr[2];
    palette[i][1] = bgr[1];
    palette[i][2] = bgr[0];
  }

  std::vector<std::uint8_t> indices(width * height, 0);
  std::size_t at = h.data_offset;
  std::uint64_t x = 0, row = 0;  // row counts in file order
  const auto put = [&](std::uint8_t index) {
    if (x < width && row < height) indices[row * width + x] = index;
    ++x;
  };
  bool ended = false;
  while (!ended && row < height) {
    if (at + 2 > file.size()) {
      // Some writers leave out the end mark after the last row.
      if (row + 1 >= height) break;
      return std::unexpected(Error::image("truncated BMP file"));
    }
    const std::uint8_t count = file[at], value = file[at + 1];
    at += 2;
    if (count > 0) {
      for (unsigned i = 0; i < count; ++i)
        put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 15) : value);
      continue;
    }
    switch (value) {
      case 0:
        x = 0, ++row;
        break;
      case 1:
        ended = true;
        break;
      case 2:
        if (at + 2 > file.size()) return std::unexpected(Error::image("truncated BMP file"));
        x += file[at], row += file[at + 1];
        at += 2;
        break;
      default: {
        const std::size_t bytes = four ? (value + 1u) / 2 : value;
        if (at + bytes > file.size()) return std::unexpected(Error::image("truncated BMP file"));
        for (unsigned i = 0; i < value; ++i) {
          put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? file[at + i / 2] >> 4 : file[at + i / 2] & 15)
                   : file[at + i]);
        }
        at += bytes + (bytes & 1);
      }
    }
  }

  DecodedImage image{Size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}, 3, {}};
  image.pixels.resize(indices.size() * 3);
  const bool bottom_up = h.height > 0;
  for (std::uint64_t r = 0; r < height; ++r) {
    const std::uint8_t* in = &indices[r * width];
    std::uint8_t* out = &image.pixels[(bottom_up ? height - 1 - r : r) * width * 3];
    for (std::uint64_t i = 0; i < width; ++i, out += 3) std::memcpy(out, palette[in[i]], 3);
  }
  return image;
}

}  // namespace

Result<DecodedImage> decode_bmp(Bytes file) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return std::unexpected(Error::image("not a BMP file"));
  auto header = read_header(file);
  if (!header) return std::unexpected(header.error());
  if (header->compression == Rle8 || header->compression == Rle4) return decode_rle(file, *header);

  auto image = decode_stb_bmp(file);
  if (!image || image->channels != 4 || header->alpha_declared) return image;
  // The library takes the padding byte of 32-bit pixels for alpha.
  std::size_t out = 0;
  for (std::size_t in = 0; in < image->pixels.size(); in += 4, out += 3) {
    std::memmove(&image->pixels[out], &image->pixels[in], 3);
  }
  image->pixels.resize(out);
  image->channels = 3;
  return image;
}

}  // namespace image_files::codecs
