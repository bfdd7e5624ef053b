#include "plain_png_decoder.hpp"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "image_files/huge_pages.hpp"
#include "pixel_bytes.hpp"
#include "png_chunks.hpp"

namespace image_files::codecs {

namespace {

// Reads big-endian: 00 00 01 00 is 256. Each byte is widened before its shift, as shifting a
// promoted int by 24 could reach the sign bit.
std::uint32_t u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

// The byte among a (left), b (above) and c (above left) nearest to a + b - c, in that order
// of preference.
std::uint8_t paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter in place: `row` holds `stride` bytes, `above` the row before (its
// reconstructed bytes, or zeros for the first row); `Bpp` bytes make a pixel. A pixel's bytes
// are independent of each other, so each pixel is one step of the loop.
template <std::size_t Bpp>
bool unfilter_row(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t stride) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = Bpp; i < stride; i += Bpp) {
        for (std::size_t k = 0; k < Bpp; ++k) row[i + k] = static_cast<std::uint8_t>(row[i + k] + row[i + k - Bpp]);
      }
      return true;
    case 2:
      for (std::size_t i = 0; i < stride; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
      return true;
    case 3:
      for (std::size_t k = 0; k < Bpp; ++k) row[k] = static_cast<std::uint8_t>(row[k] + above[k] / 2);
      for (std::size_t i = Bpp; i < stride; i += Bpp) {
        for (std::size_t k = 0; k < Bpp; ++k) {
          row[i + k] = static_cast<std::uint8_t>(row[i + k] + (row[i + k - Bpp] + above[i + k]) / 2);
        }
      }
      return true;
    case 4:
      // Without a left neighbour the nearest is always the byte above.
      for (std::size_t k = 0; k < Bpp; ++k) row[k] = static_cast<std::uint8_t>(row[k] + above[k]);
      for (std::size_t i = Bpp; i < stride; i += Bpp) {
        for (std::size_t k = 0; k < Bpp; ++k) {
          row[i + k] =
              static_cast<std::uint8_t>(row[i + k] + paeth(row[i + k - Bpp], above[i + k], above[i + k - Bpp]));
        }
      }
      return true;
    default:
      return false;
  }
}

bool unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t stride, std::size_t bpp) {
  switch (bpp) {
    case 1:
      return unfilter_row<1>(filter, row, above, stride);
    case 2:
      return unfilter_row<2>(filter, row, above, stride);
    case 3:
      return unfilter_row<3>(filter, row, above, stride);
    case 4:
      return unfilter_row<4>(filter, row, above, stride);
    case 6:
      return unfilter_row<6>(filter, row, above, stride);
    default:
      return unfilter_row<8>(filter, row, above, stride);
  }
}

// Row `row` of 16-bit samples, big-endian, to 8-bit ones at `out`, each to the nearest.
// `out` may lie before `row` in the same memory.
void narrow_row(const std::uint8_t* row, std::uint8_t* out, std::size_t samples) {
  for (std::size_t i = 0; i < samples; ++i) {
    out[i] = to_8_bit(static_cast<std::uint16_t>(row[2 * i] << 8 | row[2 * i + 1]));
  }
}

// `depth` bits a sample: 8, or 16 narrowed to 8 as the rows are rebuilt.
std::optional<DecodedImage> decode_plain(Bytes file, std::uint8_t depth) {
  // Chunks after the signature: length, type, data, checksum of type and data.
  std::size_t at = 8;
  std::vector<Bytes> idats;
  std::uint32_t width = 0, height = 0;
  std::uint8_t channels = 0;
  bool ended = false;
  for (bool first = true; !ended; first = false) {
    if (file.size() - at < 12) return std::nullopt;
    const std::uint32_t length = u32(&file[at]);
    if (length > file.size() - at - 12) return std::nullopt;
    const Bytes type = file.subspan(at + 4, 4);
    const Bytes data = file.subspan(at + 8, length);
    const std::size_t checksum_at = at + 8 + length;
    at += 12 + std::size_t{length};
    // Passed over, checksum and all, as the general decoder never sees them.
    if (!first && !chunk_is_read(type.data())) continue;
    if (libdeflate_crc32(0, type.data(), 4 + std::size_t{length}) != u32(&file[checksum_at])) return std::nullopt;
    const auto is = [&](const char* name) { return std::memcmp(type.data(), name, 4) == 0; };
    if (first) {
      // `depth`-bit samples, deflate, the standard filters, no interlacing.
      if (!is("IHDR") || length != 13 || data[8] != depth || data[10] != 0 || data[11] != 0 || data[12] != 0) {
        return std::nullopt;
      }
      width = u32(&data[0]);
      height = u32(&data[4]);
      // Gray, gray and alpha, RGB, RGBA; not a palette.
      channels = data[9] == 0 ? 1 : data[9] == 4 ? 2 : data[9] == 2 ? 3 : data[9] == 6 ? 4 : 0;
      if (channels == 0 || width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
      if (!check_decoded_size(width, height, file.size())) return std::nullopt;
    } else if (is("IDAT")) {
      // One run of them.
      if (!idats.empty() && idats.back().data() + idats.back().size() + 12 != data.data()) return std::nullopt;
      idats.push_back(data);
    } else if (is("IEND")) {
      ended = length == 0 && at == file.size();
      if (!ended) return std::nullopt;
    } else {
      // tRNS, a palette, or a critical chunk the general decoder is to judge.
      return std::nullopt;
    }
  }
  if (idats.empty()) return std::nullopt;

  // Writers split the image data into chunks of a few kilobytes: thousands of them, joined
  // into one buffer of the whole size, asked for in huge pages, without growing it.
  std::vector<std::uint8_t> joined;
  Bytes deflated = idats.front();
  if (idats.size() > 1) {
    std::size_t total = 0;
    for (const Bytes idat : idats) total += idat.size();
    joined.reserve(total);
    advise_huge_pages(joined.data(), total);
    for (const Bytes idat : idats) joined.insert(joined.end(), idat.begin(), idat.end());
    deflated = joined;
  }
  const std::size_t bpp = std::size_t{channels} * depth / 8;  // bytes a pixel
  const std::size_t stride = std::size_t{width} * bpp;
  std::vector<std::uint8_t> filtered = pixel_bytes(std::size_t{height} * (stride + 1));
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!inflater) return std::nullopt;
  // Exactly the filtered rows, checksum included.
  if (libdeflate_zlib_decompress(inflater.get(), deflated.data(), deflated.size(), filtered.data(), filtered.size(),
                                 nullptr) != LIBDEFLATE_SUCCESS) {
    return std::nullopt;
  }
  std::vector<std::uint8_t>().swap(joined);

  // Rows are rebuilt where they were inflated, then moved (narrowed, for 16 bits) over the
  // filter bytes: no second picture's worth of memory. A wide row is narrowed once the row
  // below, which needs it whole, has been rebuilt.
  const std::size_t out_stride = std::size_t{width} * channels;
  const std::vector<std::uint8_t> zeros(stride);
  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* row = &filtered[y * (stride + 1) + 1];
    const std::uint8_t* above = y == 0 ? zeros.data() : row - (stride + 1);
    if (!unfilter(row[-1], row, above, stride, bpp)) return std::nullopt;
    if (depth == 16 && y > 0) narrow_row(above, &filtered[(y - 1) * out_stride], out_stride);
  }
  if (depth == 16) {
    narrow_row(&filtered[(height - 1) * (stride + 1) + 1], &filtered[(height - 1) * out_stride], out_stride);
  } else {
    for (std::size_t y = 0; y < height; ++y) {
      std::memmove(&filtered[y * stride], &filtered[y * (stride + 1) + 1], stride);
    }
  }
  filtered.resize(std::size_t{height} * out_stride);
  DecodedImage image{Size{width, height}, channels, std::move(filtered)};
  return image;
}

}  // namespace

std::optional<DecodedImage> decode_plain_png(Bytes file) { return decode_plain(file, 8); }

std::optional<DecodedImage> decode_plain_png_16(Bytes file) { return decode_plain(file, 16); }

}  // namespace image_files::codecs
